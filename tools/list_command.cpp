// qorvel list: the bitmap resources of PE modules, one line each.
#include <algorithm>
#include <cstdio>

#include "command_line.h"
#include "picture_files.h"
#include "resource_list.h"

// Prints the bitmap resources of each named module. All arguments are read first, so an unknown
// option stops the command before output; then each module is checked, listed by
// ListBitmapResources and printed. A module that fails is skipped, and the highest status met is
// returned.
int ListCommand(const Arguments& arguments) {
  ArgumentReader reader{arguments};
  std::vector<std::string> modules;
  while (!reader.Done()) {
    const std::string argument = reader.Take();
    if (reader.IsOption(argument))
      return Fail(kBadArguments, "list: unknown option " + argument + " (see qorvel help list)");
    modules.push_back(argument);
  }
  if (modules.empty()) return Fail(kBadArguments, "list needs a MODULE (see qorvel help list)");
  int status = kDone;
  for (const std::string& module : modules) {
    std::string reason;
    std::vector<BitmapResource> bitmaps;
    // Checked before loading, so an unreadable file counts as a system error and not as a refused
    // module.
    if (!CheckReadable(module, &reason)) {
      status = std::max(status, Fail(kSystemError, reason));
      continue;
    }
    if (!ListBitmapResources(module, &bitmaps)) {
      status = std::max(status, Fail(kRefused, "LoadLibraryExA refused " + module + " (no module it can load)"));
      continue;
    }
    const std::string prefix = modules.size() > 1 ? module + ": " : "";
    // An empty list is no failure: the status stays as it was.
    if (bitmaps.empty()) Say(prefix + "no bitmap resources");
    for (const BitmapResource& b : bitmaps) {
      // Without a measurement the size fields mean nothing, so only the id is shown and the status
      // is not raised.
      if (!b.measured) {
        Say(prefix + "resource " + std::to_string(b.id) + ": refused by QDIB_GetInfo (no header it reads)");
        continue;
      }
      Say(prefix + "resource " + std::to_string(b.id) + ": " + std::to_string(b.width) + " x " +
          std::to_string(b.height) + ", " + std::to_string(b.bitCount) + " bits, " + std::to_string(b.colourCount) +
          " colours");
    }
  }
  return status;
}

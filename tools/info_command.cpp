// qorvel info: the size of a BMP or GIF file, or the size, depth and colour count of a bitmap resource.
#include <cstdio>

#include "command_line.h"
#include "file_report.h"
#include "options.h"
#include "picture_files.h"
#include "qorvel32.h"

namespace {

// Reports a picture's measurements on one line of standard output. InfoCommand reads the
// arguments, checks that the file can be read, then measures it either as a picture file or, when
// a resource number was given, through InfoResource. InfoResource loads the module as data,
// collects everything into locals, and gives back the palette and the module before it reports, so
// that no failure message can leave either behind.
int InfoResource(const std::string& path, int resource) {
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return Fail(kRefused, "LoadLibraryExA refused " + path + " (no module it can load)");
  int width = 0, height = 0;
  HPALETTE palette = nullptr;
  ResourceHeader header;
  const UINT id = static_cast<UINT>(resource);
  const bool found = QDIB_GetInfo(module, id, &width, &height, &palette) != 0;
  const bool read = found && ReadResourceHeader(module, id, &header);
  if (palette != nullptr) DeleteObject(palette);
  FreeLibrary(module);
  if (!found) {
    return Fail(kRefused, "QDIB_GetInfo refused resource " + std::to_string(resource) + " of " + path +
                              " (no such bitmap)");
  }
  if (!read) return Fail(kRefused, "resource " + std::to_string(resource) + " of " + path + " has no header");
  std::printf("%d x %d, %d bits, %d colours\n", width, height, header.bitCount, header.colourCount);
  return kDone;
}

}  // namespace

int InfoCommand(const Arguments& arguments) {
  ArgumentReader reader{arguments};
  std::string path, value;
  // -1 stands for no --resource; 0 is a number the user may give, so the later test is >= 0.
  int resource = -1;
  while (!reader.Done()) {
    const std::string argument = reader.Take();
    if (!reader.IsOption(argument)) {
      if (!path.empty()) return Fail(kBadArguments, "info takes one FILE or MODULE; \"" + argument + "\" is one too many");
      path = argument;
    } else if (argument == "--resource") {
      if (!reader.Value(argument, "ID", &value)) return kBadArguments;
      // ParseInt accepts a sign, so "-5" parses and has to be refused here by range.
      if (!ParseInt(value, &resource) || resource < 0) {
        return Fail(kBadArguments, "--resource: \"" + value + "\" is not a resource number (0 or more)");
      }
    } else {
      return Fail(kBadArguments, "info: unknown option " + argument + " (see qorvel help info)");
    }
  }
  if (path.empty()) return Fail(kBadArguments, "info needs a FILE or MODULE (see qorvel help info)");
  std::string reason;
  // Checked first so that an unreadable file ends in kSystemError with the system's reason, while
  // kRefused is left for a file that opens but that the library does not accept.
  if (!CheckReadable(path, &reason)) return Fail(kSystemError, reason);
  if (resource >= 0) return InfoResource(path, resource);
  int width = 0, height = 0;
  if (!QDIB_GetFileInfo(path.c_str(), &width, &height)) return Fail(kRefused, FileRefusal("QDIB_GetFileInfo", path));
  std::printf("%d x %d\n", width, height);
  return kDone;
}

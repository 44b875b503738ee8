// qorvel info: what the library and the command read of BMP and GIF files and of bitmap resources, one line a
// picture, as text or as JSON.
#include <algorithm>
#include <cstdio>

#include "bmp_layout.h"
#include "command_line.h"
#include "file_report.h"
#include "gif_layout.h"
#include "options.h"
#include "picture_files.h"
#include "qorvel32.h"
#include "standard_streams.h"

namespace {

// One picture's fields in order, each a name (for JSON) with its value as text (and whether it is a string).
struct Field {
  std::string name;
  std::string value;
  // Decides the quoting in Json: true gives a quoted, escaped string, false puts value in as it
  // stands, so value must then already be valid JSON such as 12, true or null.
  bool text;
};
using Fields = std::vector<Field>;

void Number(Fields* fields, const char* name, long long value) {
  fields->push_back({name, std::to_string(value), false});
}
void Text(Fields* fields, const char* name, const std::string& value) { fields->push_back({name, value, true}); }
void Flag(Fields* fields, const char* name, bool value) { fields->push_back({name, value ? "true" : "false", false}); }

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    // These two need only a backslash in front of them.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // An escape is six characters and the closing zero, so eight bytes hold it.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Json(const Fields& fields) {
  std::string out = "{";
  for (const Field& field : fields) {
    // Only the opening brace makes the size 1, so the first field gets no comma before it.
    if (out.size() > 1) out += ", ";
    out += JsonString(field.name) + ": " + (field.text ? JsonString(field.value) : field.value);
  }
  return out + "}";
}

// Only exactly 1 takes the singular; 0 gives "0 rows".
std::string Plural(long long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Builds both forms at once: the JSON fields are appended to fields and the text line is returned,
// so a new fact has to be added in both places. width and height are what the library reported,
// while the other values come from the command's own reading of the headers.
std::string BmpLine(const BmpLayout& bmp, int width, int height, Fields* fields) {
  const uint64_t colours = bmp.colourCount;
  const uint64_t offBits = bmp.offBits;
  Text(fields, "format", "bmp");
  Number(fields, "width", width);
  Number(fields, "height", height);
  Number(fields, "headerSize", bmp.headerSize);
  Text(fields, "header", BmpHeaderName(bmp.headerSize));
  Number(fields, "bitCount", bmp.bitCount);
  Number(fields, "compression", bmp.compression);
  Text(fields, "compressionText", CompressionText(bmp.compression, bmp.headerSize));
  Number(fields, "colours", static_cast<long long>(colours));
  // Row order is read from the sign of the height in the header: -480 means 480 rows stored from
  // the top.
  Flag(fields, "topDown", bmp.height < 0);
  Number(fields, "rowsDescribed", static_cast<long long>(bmp.rowCount));
  Number(fields, "rowsHeld", static_cast<long long>(bmp.rowsHeld));
  Number(fields, "offBits", static_cast<long long>(offBits));
  Number(fields, "rowsAt", static_cast<long long>(bmp.rowsAt));
  Flag(fields, "alpha", bmp.alpha);
  // The two reasons appear in the JSON only when there is one, so a missing key means there is
  // nothing to report.
  if (!bmp.fault.empty()) Text(fields, "fault", bmp.fault);
  if (!bmp.undrawn.empty()) Text(fields, "undrawn", bmp.undrawn);
  std::string line = std::to_string(width) + " x " + std::to_string(height) + ", BMP, " +
                     std::to_string(bmp.headerSize) + "-byte " + BmpHeaderName(bmp.headerSize) + ", " +
                     std::to_string(bmp.bitCount) + " bits, " + CompressionText(bmp.compression, bmp.headerSize) +
                     ", " + Plural(static_cast<long long>(colours), "colour", "colours") + ", " +
                     (bmp.height < 0 ? "top-down" : "bottom-up") + ", " + std::to_string(bmp.rowsHeld) + " of " +
                     Plural(static_cast<long long>(bmp.rowCount), "row", "rows") + " held, bfOffBits " +
                     std::to_string(offBits) + ", rows read from byte " + std::to_string(bmp.rowsAt);
  // Added only where the two offsets differ, to tell the reader which of them the rows really come
  // from.
  if (offBits != bmp.rowsAt) line += " (behind the colour table, not at bfOffBits)";
  if (bmp.alpha) line += ", alpha (ignored)";
  // A fault hides the undrawn reason in the text, although the JSON can carry both.
  if (!bmp.fault.empty()) line += "; not drawn: " + bmp.fault;
  else if (!bmp.undrawn.empty()) line += "; GDI draws nothing of it: " + bmp.undrawn;
  return line;
}

// Works like BmpLine, appending fields and returning the line. width and height are the size the
// library gave; the first image has its own rectangle and may be described only in part of the
// output, depending on hasImage.
std::string GifLine(const GifLayout& gif, int width, int height, Fields* fields) {
  // The image's local table wins over the global one, and entries below must follow the same
  // choice: with 0 local and 256 global entries the result is "global" and 256.
  const char* table = gif.localTableEntries > 0 ? "local" : gif.globalTableEntries > 0 ? "global" : "none";
  const int entries = gif.localTableEntries > 0 ? gif.localTableEntries : gif.globalTableEntries;
  Text(fields, "format", "gif");
  Text(fields, "version", gif.version);
  Number(fields, "width", width);
  Number(fields, "height", height);
  Number(fields, "globalColours", gif.globalTableEntries);
  Number(fields, "background", gif.background);
  Number(fields, "images", gif.imageCount);
  // Present only when the count stopped early; the text then says "at least".
  if (!gif.imageCountComplete) Flag(fields, "imagesCountedInPart", true);
  std::string line =
      std::to_string(width) + " x " + std::to_string(height) + ", GIF" + gif.version + ", " +
      (gif.globalTableEntries > 0 ? "global colour table of " + Plural(gif.globalTableEntries, "entry", "entries")
                                  : std::string("no global colour table")) +
      ", background " + std::to_string(gif.background);
  // Without an image the rectangle, table and row fields are left out of the JSON rather than
  // written as zeros.
  if (gif.hasImage) {
    Number(fields, "imageLeft", gif.imageLeft);
    Number(fields, "imageTop", gif.imageTop);
    Number(fields, "imageWidth", gif.imageWidth);
    Number(fields, "imageHeight", gif.imageHeight);
    Flag(fields, "interlaced", gif.interlaced);
    Text(fields, "colourTable", table);
    Number(fields, "tableEntries", entries);
    Number(fields, "rowsHeld", gif.rowsHeld);
    line += ", first image " + std::to_string(gif.imageWidth) + " x " + std::to_string(gif.imageHeight) + " at " +
            std::to_string(gif.imageLeft) + "," + std::to_string(gif.imageTop) + ", " +
            (gif.interlaced ? "interlaced" : "not interlaced") + ", " +
            (entries > 0 ? std::string(table) + " colour table of " + Plural(entries, "entry", "entries") + " in use"
                         : std::string("no colour table")) +
            ", " + std::to_string(gif.rowsHeld) + " of " + Plural(gif.imageHeight, "row", "rows") + " held, " +
            (gif.imageCountComplete ? "" : "at least ") + Plural(gif.imageCount, "image", "images");
  }
  // 0 is a valid colour index, so a negative number stands for no transparency.
  if (gif.transparentIndex >= 0) {
    Number(fields, "transparentIndex", gif.transparentIndex);
    line += ", transparent index " + std::to_string(gif.transparentIndex);
  } else {
    // Pushed by hand because Number cannot express null; the key is thus present in either case.
    fields->push_back({"transparentIndex", "null", false});
    line += ", no transparent index";
  }
  if (!gif.fault.empty()) {
    Text(fields, "fault", gif.fault);
    line += "; not drawn: " + gif.fault;
  }
  return line;
}

// path is the file that is opened and name is what messages show; they differ for standard input,
// where path is a temporary file. Returns a status, and line is set only when that is kDone.
int InfoFile(const std::string& path, const std::string& name, Fields* fields, std::string* line) {
  int width = 0, height = 0;
  // The library is asked first, so a file it refuses gets no line, whatever its headers say.
  if (!QDIB_GetFileInfo(path.c_str(), &width, &height)) {
    return Fail(kRefused, FileRefusal("QDIB_GetFileInfo", path, name, true));
  }
  // The report has room for both layouts; its gif flag tells which one to print.
  const PictureReport report = ReadPictureReport(path);
  *line = report.gif ? GifLine(report.gifLayout, width, height, fields) : BmpLine(report.bmp, width, height, fields);
  return kDone;
}

int InfoResource(const std::string& path, const std::string& name, int resource, Fields* fields,
                 std::string* line) {
  // Loading as a data file maps the module for its resources without running its code.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return Fail(kRefused, "LoadLibraryExA refused " + name + " (no module it can load)");
  int width = 0, height = 0;
  HPALETTE palette = nullptr;
  ResourceHeader header;
  const UINT id = static_cast<UINT>(resource);
  // Both results are kept in flags instead of returning at once, so that the palette and the
  // module are released on every path.
  const bool found = QDIB_GetInfo(module, id, &width, &height, &palette) != 0;
  // The header is read only for a resource that was found, and before FreeLibrary, while the
  // module is still mapped.
  const bool read = found && ReadResourceHeader(module, id, &header);
  // The call may hand over a palette, which is not needed here but would leak if it were not
  // deleted.
  if (palette != nullptr) DeleteObject(palette);
  FreeLibrary(module);
  if (!found) {
    return Fail(kRefused,
                "QDIB_GetInfo refused resource " + std::to_string(resource) + " of " + name + " (no such bitmap)");
  }
  if (!read) return Fail(kRefused, "resource " + std::to_string(resource) + " of " + name + " has no header");
  Number(fields, "resource", resource);
  Number(fields, "width", width);
  Number(fields, "height", height);
  Number(fields, "bitCount", header.bitCount);
  Number(fields, "colours", header.colourCount);
  *line = std::to_string(width) + " x " + std::to_string(height) + ", " + std::to_string(header.bitCount) + " bits, " +
          std::to_string(header.colourCount) + " colours";
  return kDone;
}

}  // namespace

// Reads the whole command line before touching a file, so a wrong option stops the command with no
// output. Then it takes the names in order, and one that fails does not stop those after it.
int InfoCommand(const Arguments& arguments) {
  ArgumentReader reader{arguments};
  std::vector<std::string> paths;
  std::string value;
  // -1 means --resource was not given, and picks InfoFile over InfoResource below.
  int resource = -1;
  bool json = false;
  while (!reader.Done()) {
    const std::string argument = reader.Take();
    if (!reader.IsOption(argument)) {
      paths.push_back(argument);
    } else if (argument == "--resource") {
      if (!reader.Value(argument, "ID", &value)) return kBadArguments;
      // ParseInt accepts a minus sign, so the second test is needed: "-1" would otherwise look
      // like no resource at all.
      if (!ParseInt(value, &resource) || resource < 0) {
        return Fail(kBadArguments, "--resource: \"" + value + "\" is not a resource number (0 or more)");
      }
    } else if (argument == "--json") {
      if (!reader.NoValue(argument)) return kBadArguments;
      json = true;
    } else {
      return Fail(kBadArguments, "info: unknown option " + argument + " (see qorvel help info)");
    }
  }
  if (paths.empty()) return Fail(kBadArguments, "info needs a FILE or MODULE (see qorvel help info)");
  int status = kDone;
  for (const std::string& name : paths) {
    std::string reason, line, path = name, temporary;
    Fields fields;
    // The name as typed is the first field, so an object can be matched to its file.
    Text(&fields, "file", name);
    int one = kDone;
    if (name == "-") {
      one = SpillStandardInput(resource >= 0, &temporary);
      path = temporary;
    }
    // Nothing is read when standard input could not be stored; the failure still passes through
    // the cleanup and the status below.
    if (one != kDone) {
    } else if (!CheckReadable(path, &reason)) {
      one = Fail(kSystemError, reason);
    } else {
      one = resource >= 0 ? InfoResource(path, name, resource, &fields, &line) : InfoFile(path, name, &fields, &line);
    }
    // Runs after success and failure alike, as long as a temporary file was named.
    if (!temporary.empty()) RemoveTemporaryFile(temporary);
    // Keeps the highest status seen: with the help's numbers 1, 3 and 0 in turn, the command ends
    // with 3.
    status = std::max(status, one);
    // Fields gathered before a failure are dropped, never printed in part.
    if (one != kDone) continue;
    if (json) {
      Say(Json(fields));
    } else {
      // Shows name, not path, so standard input appears as "-" and not as the temporary file.
      Say(paths.size() > 1 ? name + ": " + line : line);
    }
  }
  return status;
}

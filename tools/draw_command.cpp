// qorvel draw: one picture through the export that matches the options, on a canvas, to a PNG or BMP file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "canvas.h"
#include "command_line.h"
#include "image_file.h"
#include "options.h"
#include "picture_files.h"
#include "qorvel32.h"

namespace {

// Files passed whole to QBMP_DrawMemFile are read into memory up to this size.
constexpr size_t kMemoryImageLimit = 256u << 20;

struct DrawOptions {
  std::string source;  // FILE or MODULE
  std::string output = std::string("out") + kDefaultImageExtension;
  int x = 0, y = 0;
  int cell[4] = {1, 0, 1, 0};  // columns, column, rows, row
  int canvasWidth = 0, canvasHeight = 0;
  uint32_t background = 0xFFFFFF;
  bool memory = false;
  bool hasResource = false;
  int resource = 0;
  bool transparent = false;
  bool hasPattern = false;
  int pattern[4] = {0, 0, 0, 0};  // left, top, right, bottom
  bool hasMerge = false;
  int overlay = 0;
  int overlayAt[2] = {0, 0};
  bool hasAt = false, hasCell = false, hasOverlayAt = false;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

int BadValue(const std::string& option, const std::string& value, const char* form) {
  return Fail(kBadArguments, option + ": " + Quoted(value) + " is not " + form);
}

int ParseDrawOptions(const Arguments& arguments, DrawOptions* options) {
  ArgumentReader reader{arguments};
  std::string value;
  while (!reader.Done()) {
    const std::string argument = reader.Take();
    if (argument == "-o" || argument == "--output") {
      if (!reader.Value(argument, "OUT.png", &options->output)) return kBadArguments;
    } else if (argument == "--at") {
      int at[2];
      if (!reader.Value(argument, "X,Y", &value)) return kBadArguments;
      if (!ParseIntList(value, 2, at)) return BadValue(argument, value, "X,Y (two integers)");
      options->x = at[0];
      options->y = at[1];
      options->hasAt = true;
    } else if (argument == "--cell") {
      if (!reader.Value(argument, "COLUMNS,COLUMN,ROWS,ROW", &value)) return kBadArguments;
      if (!ParseIntList(value, 4, options->cell)) {
        return BadValue(argument, value, "COLUMNS,COLUMN,ROWS,ROW (four integers)");
      }
      options->hasCell = true;
    } else if (argument == "--canvas") {
      if (!reader.Value(argument, "WxH", &value)) return kBadArguments;
      if (!ParseSize(value, kCanvasLimit, &options->canvasWidth, &options->canvasHeight)) {
        return BadValue(argument, value, "WxH (each from 1 to 16384)");
      }
    } else if (argument == "--background") {
      if (!reader.Value(argument, "COLOUR", &value)) return kBadArguments;
      if (!ParseColour(value, &options->background)) return BadValue(argument, value, "a colour #RRGGBB");
    } else if (argument == "--resource") {
      if (!reader.Value(argument, "ID", &value)) return kBadArguments;
      if (!ParseInt(value, &options->resource) || options->resource < 0) {
        return BadValue(argument, value, "a resource number (0 or more)");
      }
      options->hasResource = true;
    } else if (argument == "--memory") {
      options->memory = true;
    } else if (argument == "--transparent") {
      options->transparent = true;
    } else if (argument == "--pattern") {
      if (!reader.Value(argument, "LEFT,TOP,RIGHT,BOTTOM", &value)) return kBadArguments;
      if (!ParseIntList(value, 4, options->pattern)) {
        return BadValue(argument, value, "LEFT,TOP,RIGHT,BOTTOM (four integers)");
      }
      options->hasPattern = true;
    } else if (argument == "--merge") {
      if (!reader.Value(argument, "OVERLAY_ID", &value)) return kBadArguments;
      if (!ParseInt(value, &options->overlay) || options->overlay < 0) {
        return BadValue(argument, value, "a resource number (0 or more)");
      }
      options->hasMerge = true;
    } else if (argument == "--overlay-at") {
      if (!reader.Value(argument, "X,Y", &value)) return kBadArguments;
      if (!ParseIntList(value, 2, options->overlayAt)) return BadValue(argument, value, "X,Y (two integers)");
      options->hasOverlayAt = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return Fail(kBadArguments, "draw: unknown option " + argument + " (see qorvel help draw)");
    } else if (!options->source.empty()) {
      return Fail(kBadArguments, "draw takes one FILE or MODULE; " + Quoted(argument) + " is one too many");
    } else {
      options->source = argument;
    }
  }
  if (options->source.empty()) return Fail(kBadArguments, "draw needs a FILE or MODULE (see qorvel help draw)");

  // Options that belong to one kind of drawing only.
  const int modes = options->transparent + options->hasPattern + options->hasMerge;
  if (!options->hasResource && (modes > 0 || options->hasOverlayAt)) {
    return Fail(kBadArguments, "--transparent, --pattern, --merge and --overlay-at draw resources: add --resource ID");
  }
  if (options->hasResource && options->memory) return Fail(kBadArguments, "--memory draws BMP files, not resources");
  if (modes > 1) return Fail(kBadArguments, "choose one of --transparent, --pattern and --merge");
  if (options->hasOverlayAt && !options->hasMerge) return Fail(kBadArguments, "--overlay-at goes with --merge");
  if ((options->hasPattern || options->hasMerge) && (options->hasAt || options->hasCell)) {
    return Fail(kBadArguments, std::string(options->hasPattern ? "--pattern" : "--merge") +
                                   " draws no cell at a point: leave out --at and --cell");
  }
  std::string reason;
  if (!CanWriteImage(options->output, &reason)) return Fail(kBadArguments, "-o: " + reason);
  return kDone;
}

// Top-down pictures report a negative height.
long long Magnitude(int side) { return side < 0 ? -static_cast<long long>(side) : side; }

// The canvas side for one cell of a picture side at a point, when --canvas is absent.
int CanvasSide(int at, long long pictureSide, int cells) {
  const long long cell = cells > 0 ? pictureSide / cells : pictureSide;
  return static_cast<int>(std::clamp(std::max(at, 0) + cell, 1ll, static_cast<long long>(kCanvasLimit)));
}

std::string CellText(const DrawOptions& o) {
  return "cell " + std::to_string(o.cell[0]) + "," + std::to_string(o.cell[1]) + "," + std::to_string(o.cell[2]) +
         "," + std::to_string(o.cell[3]) + " at " + std::to_string(o.x) + "," + std::to_string(o.y);
}

// Opens the canvas (sized to width x height unless --canvas says), runs draw, writes the file.
template <typename DrawFunction>
int DrawAndWrite(const DrawOptions& options, int width, int height, const std::string& what, DrawFunction draw) {
  Canvas canvas;
  if (options.canvasWidth != 0) {
    width = options.canvasWidth;
    height = options.canvasHeight;
  }
  if (!OpenCanvas(&canvas, width, height, options.background)) {
    return Fail(kSystemError, "cannot make a canvas of " + std::to_string(width) + " x " + std::to_string(height));
  }
  const bool drawn = draw(canvas.dc) != 0;
  std::string reason;
  const bool written = drawn && WriteImage(options.output, canvas, &reason);
  CloseCanvas(&canvas);
  if (!drawn) return Fail(kRefused, what);
  if (!written) return Fail(kSystemError, reason);
  std::printf("wrote %s (%d x %d)\n", options.output.c_str(), width, height);
  return kDone;
}

int DrawFile(const DrawOptions& o) {
  const char* path = o.source.c_str();
  int width = 0, height = 0;
  if (!QDIB_GetFileInfo(path, &width, &height)) return Fail(kRefused, FileRefusal("QDIB_GetFileInfo", o.source));
  // A GIF's first image may be larger than its logical screen, which is what the library reports.
  // A GIF is drawn whole, whatever the cell.
  std::vector<unsigned char> bytes;
  int imageWidth = 0, imageHeight = 0, columns = o.cell[0], rows = o.cell[2];
  if (ReadWholeFile(o.source, kMemoryImageLimit, &bytes) && GifFirstImageSize(bytes, &imageWidth, &imageHeight)) {
    width = std::max(width, imageWidth);
    height = std::max(height, imageHeight);
    columns = rows = 1;
  }
  return DrawAndWrite(o, CanvasSide(o.x, width, columns), CanvasSide(o.y, Magnitude(height), rows),
                      "QDIB_DrawFile refused " + o.source + " (" + CellText(o) + ")", [&](HDC dc) {
                        return QDIB_DrawFile(dc, path, o.x, o.y, o.cell[0], o.cell[1], o.cell[2], o.cell[3]);
                      });
}

int DrawMemory(const DrawOptions& o) {
  std::vector<unsigned char> image;
  if (!ReadWholeFile(o.source, kMemoryImageLimit, &image)) {
    return Fail(kSystemError, "cannot read " + o.source + ": " + std::strerror(errno));
  }
  // The export has no length for the image: it must hold all its header describes before it is handed over.
  if (image.size() < 54) return Fail(kRefused, o.source + " is too short for a BMP image: not passed to the library");
  int width = 0, height = 0;
  if (!QBMP_GetMemFileInfo(image.data(), &width, &height)) {
    return Fail(kRefused, "QBMP_GetMemFileInfo refused " + o.source + " (no BMP image it can read)");
  }
  if (BmpMemoryImageExtent(image) > image.size()) {
    return Fail(kRefused, o.source + " holds " + std::to_string(image.size()) + " bytes, less than its header " +
                              "describes: not passed to QBMP_DrawMemFile");
  }
  return DrawAndWrite(o, CanvasSide(o.x, width, o.cell[0]), CanvasSide(o.y, Magnitude(height), o.cell[2]),
                      "QBMP_DrawMemFile refused " + o.source + " (" + CellText(o) + ")", [&](HDC dc) {
                        return QBMP_DrawMemFile(dc, image.data(), o.x, o.y, o.cell[0], o.cell[1], o.cell[2],
                                                o.cell[3]);
                      });
}

int DrawResource(const DrawOptions& o) {
  HMODULE module = LoadLibraryExA(o.source.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return Fail(kRefused, "LoadLibraryExA refused " + o.source + " (no module it can load)");
  const UINT id = static_cast<UINT>(o.resource);
  const std::string named = " resource " + std::to_string(o.resource) + " of " + o.source;
  int width = 0, height = 0;
  HPALETTE palette = nullptr;
  int status = kDone;
  if (!QDIB_GetInfo(module, id, &width, &height, &palette)) {
    status = Fail(kRefused, "QDIB_GetInfo refused" + named + " (no such bitmap)");
  } else if (o.hasPattern) {
    const RECT rect = {o.pattern[0], o.pattern[1], o.pattern[2], o.pattern[3]};
    status = DrawAndWrite(o, std::clamp(o.pattern[2], 1, kCanvasLimit), std::clamp(o.pattern[3], 1, kCanvasLimit),
                          "QDIB_DrawPattern refused" + named,
                          [&](HDC dc) { return QDIB_DrawPattern(dc, &rect, module, id); });
  } else if (o.hasMerge) {
    const std::string overlay = " with overlay " + std::to_string(o.overlay);
    status = DrawAndWrite(o, CanvasSide(0, width, 1), CanvasSide(0, Magnitude(height), 1),
                          "QDIB_MergeDraw refused" + named + overlay, [&](HDC dc) {
                            return QDIB_MergeDraw(dc, module, id, 0, 0, static_cast<UINT>(o.overlay), o.overlayAt[0],
                                                  o.overlayAt[1], nullptr);
                          });
  } else {
    const char* exportName = o.transparent ? "QDIB_DrawTransparent" : "QDIB_Draw";
    status = DrawAndWrite(o, CanvasSide(o.x, width, o.cell[0]), CanvasSide(o.y, Magnitude(height), o.cell[2]),
                          std::string(exportName) + " refused" + named + " (" + CellText(o) + ")", [&](HDC dc) {
                            return (o.transparent ? QDIB_DrawTransparent : QDIB_Draw)(
                                dc, module, id, o.x, o.y, o.cell[0], o.cell[1], o.cell[2], o.cell[3]);
                          });
  }
  if (palette != nullptr) DeleteObject(palette);
  FreeLibrary(module);
  return status;
}

}  // namespace

int DrawCommand(const Arguments& arguments) {
  DrawOptions options;
  const int parsed = ParseDrawOptions(arguments, &options);
  if (parsed != kDone) return parsed;
  // A file the system cannot read is told apart from one the library refuses.
  std::string reason;
  if (!CheckReadable(options.source, &reason)) return Fail(kSystemError, reason);
  if (options.hasResource) return DrawResource(options);
  return options.memory ? DrawMemory(options) : DrawFile(options);
}

// qorvel draw: one picture through the export that matches the options, on a canvas, to a PNG or BMP file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "canvas.h"
#include "canvas_size.h"
#include "command_line.h"
#include "file_report.h"
#include "gif_layout.h"
#include "image_file.h"
#include "options.h"
#include "picture_files.h"
#include "qorvel32.h"
#include "resource_list.h"
#include "standard_streams.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#endif

namespace {

// Files passed whole to QBMP_DrawMemFile are read into memory up to this size.
constexpr size_t kMemoryImageLimit = 256u << 20;

// Everything one drawing needs. ParseDrawOptions fills the part that comes from the command line;
// DrawCommand or ListJobs then sets source, output and imageFormat for a single picture, and
// DrawOne sets name. A folder run copies the whole struct once per job, so the jobs share no
// state.
struct DrawOptions {
  std::vector<std::string> sources;  // FILEs or MODULEs as given; "-" is standard input
  std::string source;                // the one being drawn
  std::string name;                  // how messages name it
  std::string output = std::string("out") + kDefaultImageExtension;
  bool outputGiven = false;
  std::string format;  // --format: "png", "bmp" or ""
  // Not set by the parser: it follows from the output name or --format once the command knows
  // whether it writes one file or a folder.
  ImageFormat imageFormat = ImageFormat::kPng;
  bool allResources = false;
  int x = 0, y = 0;
  // The default is the only cell of a 1 x 1 grid, which is the whole picture.
  int cell[4] = {1, 0, 1, 0};  // columns, column, rows, row
  // A width of 0 means that --canvas was not given and the drawing decides the size.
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
  // Kept apart from the values because a default can also be typed: "--at 0,0" leaves x and y
  // unchanged but still conflicts with --pattern.
  bool hasAt = false, hasCell = false, hasOverlayAt = false;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

int BadValue(const std::string& option, const std::string& value, const char* form) {
  return Fail(kBadArguments, option + ": " + Quoted(value) + " is not " + form);
}

// Walks the arguments once, checking each value as it is read, and tests combinations only after
// the loop, so the order of options on the command line does not matter. A repeated option
// overwrites its earlier value. The first error is printed and returned as kBadArguments, with
// options left partly filled.
int ParseDrawOptions(const Arguments& arguments, DrawOptions* options) {
  ArgumentReader reader{arguments};
  std::string value;
  while (!reader.Done()) {
    const std::string argument = reader.Take();
    // This test comes before the option names, so after "--" a file called "--memory" is a source
    // and not a switch.
    if (!reader.IsOption(argument)) {
      options->sources.push_back(argument);
    } else if (argument == "-o" || argument == "--output") {
      if (!reader.Value(argument, "OUT.png", &options->output)) return kBadArguments;
      options->outputGiven = true;
    } else if (argument == "--format") {
      if (!reader.Value(argument, "png|bmp", &options->format)) return kBadArguments;
      if (options->format != "png" && options->format != "bmp") {
        return BadValue(argument, options->format, "png or bmp");
      }
    } else if (argument == "-q" || argument == "--quiet") {
      // Switches must call NoValue, or "--quiet=no" would be taken as "--quiet" with its value
      // dropped.
      if (!reader.NoValue(argument)) return kBadArguments;
      SetQuiet(true);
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
      if (!ParseColour(value, &options->background)) {
        return BadValue(argument, value, "a colour (#RRGGBB, RRGGBB or a CSS name such as navy)");
      }
    } else if (argument == "--resource") {
      if (!reader.Value(argument, "ID", &value)) return kBadArguments;
      // Assigned on each --resource, so the last one wins: "--resource all --resource 5" draws
      // resource 5 alone. With "all" the number stays unset here, and ListJobs fills it in for
      // each bitmap.
      options->allResources = value == "all";
      if (!options->allResources && (!ParseInt(value, &options->resource) || options->resource < 0)) {
        return BadValue(argument, value, "a resource number (0 or more) or all");
      }
      options->hasResource = true;
    } else if (argument == "--memory") {
      if (!reader.NoValue(argument)) return kBadArguments;
      options->memory = true;
    } else if (argument == "--transparent") {
      if (!reader.NoValue(argument)) return kBadArguments;
      options->transparent = true;
    } else if (argument == "--pattern") {
      if (!reader.Value(argument, "LEFT,TOP,RIGHT,BOTTOM", &value)) return kBadArguments;
      if (!ParseIntList(value, 4, options->pattern)) {
        return BadValue(argument, value, "LEFT,TOP,RIGHT,BOTTOM (four integers)");
      }
      options->hasPattern = true;
    } else if (argument == "--merge") {
      if (!reader.Value(argument, "OVERLAY_ID", &value)) return kBadArguments;
      // Negative numbers are turned away because DrawMerge casts the overlay to UINT, where -1
      // would become a huge id.
      if (!ParseInt(value, &options->overlay) || options->overlay < 0) {
        return BadValue(argument, value, "a resource number (0 or more)");
      }
      options->hasMerge = true;
    } else if (argument == "--overlay-at") {
      if (!reader.Value(argument, "X,Y", &value)) return kBadArguments;
      if (!ParseIntList(value, 2, options->overlayAt)) return BadValue(argument, value, "X,Y (two integers)");
      options->hasOverlayAt = true;
    } else {
      return Fail(kBadArguments, "draw: unknown option " + argument + " (see qorvel help draw)");
    }
  }
  if (options->sources.empty()) return Fail(kBadArguments, "draw needs a FILE or MODULE (see qorvel help draw)");
  // A second "-" would find the stream already used up by the first.
  if (std::count(options->sources.begin(), options->sources.end(), std::string("-")) > 1) {
    return Fail(kBadArguments, "standard input (-) can be read once");
  }

  // Options that belong to one kind of drawing only.
  const int modes = options->transparent + options->hasPattern + options->hasMerge;
  // modes is a sum of three bools, 0 to 3: above 0 some resource drawing was asked for, and above
  // 1 the choice is ambiguous.
  if (!options->hasResource && (modes > 0 || options->hasOverlayAt)) {
    return Fail(kBadArguments, "--transparent, --pattern, --merge and --overlay-at draw resources: add --resource ID");
  }
  if (options->hasResource && options->memory) return Fail(kBadArguments, "--memory draws BMP files, not resources");
  if (modes > 1) return Fail(kBadArguments, "choose one of --transparent, --pattern and --merge");
  if (options->hasOverlayAt && !options->hasMerge) return Fail(kBadArguments, "--overlay-at goes with --merge");
  // A pattern takes its place from its own rectangle and a merge starts at 0,0, so a point or a
  // cell would have no effect. hasPattern alone can name the culprit, as the two modes were
  // already shown not to be combined.
  if ((options->hasPattern || options->hasMerge) && (options->hasAt || options->hasCell)) {
    return Fail(kBadArguments, std::string(options->hasPattern ? "--pattern" : "--merge") +
                                   " draws no cell at a point: leave out --at and --cell");
  }
  return kDone;
}

// Top-down pictures report a negative height.
long long Magnitude(int side) { return side < 0 ? -static_cast<long long>(side) : side; }

// The side of one of cells equal cells of a picture side (the library's truncating division).
long long CellSide(long long pictureSide, int cells) { return cells > 0 ? pictureSide / cells : pictureSide; }

std::string CellText(const DrawOptions& o) {
  return "cell " + std::to_string(o.cell[0]) + "," + std::to_string(o.cell[1]) + "," + std::to_string(o.cell[2]) +
         "," + std::to_string(o.cell[3]) + " at " + std::to_string(o.x) + "," + std::to_string(o.y);
}

// Why the library refuses the cell grid itself, or "".
std::string GridRefusal(const DrawOptions& o) {
  // Only zero counts are explained here. Negative counts are left out because they mirror the
  // drawing.
  if (o.cell[0] == 0 || o.cell[2] == 0) return ": a grid needs at least one column and one row";
  return "";
}

struct CanvasSize {
  int width = 0;
  int height = 0;
};

// The canvas: --canvas, or the size the drawing needs (width x height); false, said, when the command will not
// make it.
bool ChooseCanvas(const DrawOptions& o, long long width, long long height, CanvasSize* canvas) {
  // Testing the width is enough, since --canvas sets both sides together and accepts none below 1.
  const bool chosen = o.canvasWidth != 0;
  if (chosen) {
    width = o.canvasWidth;
    height = o.canvasHeight;
  }
  // The size is judged while still in long long. A needed side above 16384 is refused here and a
  // chosen one was limited by the parser, so the casts to int below cannot lose digits.
  const std::string refusal = CanvasRefusal(width, height, chosen);
  if (!refusal.empty()) {
    Fail(kRefused, refusal);
    return false;
  }
  canvas->width = static_cast<int>(width);
  canvas->height = static_cast<int>(height);
  return true;
}

// Opens the canvas, runs draw, and when it drew, prints the warnings that warn gives and writes the file.
template <typename DrawFunction, typename WarnFunction>
int DrawAndWrite(const DrawOptions& options, const CanvasSize& size, const std::string& refusal, DrawFunction draw,
                 WarnFunction warn) {
  // The caller prepares the refusal text before anything is drawn. The order below matters: warn
  // looks at the pixels, so it runs while the canvas is open, and the canvas is closed before the
  // first return that follows, so each outcome releases it.
  Canvas canvas;
  if (!OpenCanvas(&canvas, size.width, size.height, options.background)) {
    return Fail(kSystemError,
                "cannot make a canvas of " + std::to_string(size.width) + " x " + std::to_string(size.height));
  }
  const bool drawn = draw(canvas.dc) != 0;
  std::string reason;
  if (drawn) warn(canvas);
  // The short circuit keeps a refused drawing from writing a file; reason is filled only when the
  // write itself fails.
  const bool written = drawn && WriteImage(options.output, options.imageFormat, canvas, &reason);
  CloseCanvas(&canvas);
  if (!drawn) return Fail(kRefused, refusal);
  if (!written) return Fail(kSystemError, reason);
  // With the picture itself going to standard output, a line from Say would be mixed into its
  // bytes.
  if (options.output != kStandardOutput) {
    Say("wrote " + options.output + " (" + std::to_string(size.width) + " x " + std::to_string(size.height) + ")");
  }
  return kDone;
}

void WarnIfEmpty(const std::string& reason) {
  if (!reason.empty()) Warn(reason);
}

// A cell that lands nowhere, or (on a canvas made to fit it, so only through a negative point) only in part.
void WarnCellPlacement(const DrawOptions& o, long long width, long long height, const int cell[4],
                       const CanvasSize& size) {
  // At most one warning comes out: a cell that shows nothing is not also reported as partly
  // outside.
  const std::string empty = EmptyCellReason(width, height, cell, o.x, o.y, size.width, size.height);
  if (!empty.empty()) {
    Warn(empty);
  } else if (o.canvasWidth == 0 && cell[0] > 0 && cell[2] > 0) {
    // A 100 x 50 picture in 4 columns and 1 row has cells of 25 x 50; drawn at -5,0, this reports
    // 20 x 50 as drawn. A canvas chosen with --canvas is skipped, since there the cut may be
    // intended by the size given.
    WarnIfEmpty(PartlyOutsideReason(CellSide(width, cell[0]), CellSide(height, cell[2]), o.x, o.y));
  }
}

// Draws a picture file by its path. The library is asked for the size first, the canvas is chosen
// from it, and a separate report on the file supplies the GIF image size and the warnings for a
// drawing that worked but shows less than expected.
int DrawFile(const DrawOptions& o) {
  const char* path = o.source.c_str();
  int width = 0, height = 0;
  if (!QDIB_GetFileInfo(path, &width, &height)) {
    return Fail(kRefused, FileRefusal("QDIB_GetFileInfo", o.source, o.name, true));
  }
  const PictureReport report = ReadPictureReport(o.source);
  // A working copy for sizes and warnings. The GIF branch resets it, while the library call still
  // receives the cell as the user gave it.
  int cell[4] = {o.cell[0], o.cell[1], o.cell[2], o.cell[3]};
  long long pictureWidth = width, pictureHeight = Magnitude(height);
  const bool gif = HasGifName(o.source);
  if (gif) {
    // The library draws the first image, whole, whatever the cell; its size is not the screen's, which
    // QGIF_GetFileInfo reports.
    const GifLayout& layout = report.gifLayout;
    // Without an image in the layout, the size reported by the library stays in use.
    if (layout.hasImage) {
      pictureWidth = layout.imageWidth;
      pictureHeight = layout.imageHeight;
    }
    // One column and one row make CellSide return the full image, so the canvas fits what is
    // really drawn even when --cell was given.
    cell[0] = cell[2] = 1;
    cell[1] = cell[3] = 0;
  }
  CanvasSize size;
  // With 0 columns or rows CellSide returns the whole side instead of dividing by zero; the run
  // goes on to the library, and GridRefusal explains its answer.
  if (!ChooseCanvas(o, NeededSide(o.x, CellSide(pictureWidth, cell[0])),
                    NeededSide(o.y, CellSide(pictureHeight, cell[2])), &size)) {
    return kRefused;
  }
  return DrawAndWrite(
      o, size, FileRefusal("QDIB_DrawFile", o.source, o.name, false) + (gif ? "" : GridRefusal(o)),
      [&](HDC dc) { return QDIB_DrawFile(dc, path, o.x, o.y, o.cell[0], o.cell[1], o.cell[2], o.cell[3]); },
      [&](const Canvas& canvas) {
        // Tied to hasCell, so a GIF drawn with the default cell gives no warning.
        if (gif && o.hasCell) Warn("--cell does not apply to a GIF file: its first image is drawn whole");
        for (const std::string& warning :
             DrawnFileWarnings(o.name, report, CanvasIsBlank(canvas, o.background))) {
          Warn(warning);
        }
        // Passes the adjusted cell: with the user's own, a GIF drawn whole could be reported as
        // lying outside its picture.
        WarnCellPlacement(o, pictureWidth, pictureHeight, cell, size);
      });
}

// Draws a BMP from a buffer instead of a path. The layout is checked before either export sees the
// pointer, because neither call carries the buffer's length. After that it follows the same path
// as DrawFile: size, canvas, draw, warnings.
int DrawMemory(const DrawOptions& o) {
  MemoryImage memory;
  std::string reason;
  // A failed read is a system error, unlike an image the library turns down, which gives kRefused.
  // The limit, 256u << 20, is 268435456 bytes.
  if (!ReadMemoryImage(o.source, kMemoryImageLimit, &memory, &reason)) return Fail(kSystemError, reason);
  const BmpLayout& layout = memory.layout;
  // The exports have no length for the image: bytes they would read past its end are not handed over.
  if (layout.beyondImage) return Fail(kRefused, o.name + ": " + layout.fault + ": not passed to the library");
  // Only a reference: memory owns the bytes and has to outlive DrawAndWrite, whose draw function
  // reads them.
  const std::vector<unsigned char>& image = memory.bytes;
  int width = 0, height = 0;
  if (!QBMP_GetMemFileInfo(image.data(), &width, &height)) {
    return Fail(kRefused, MemoryImageRefusal("QBMP_GetMemFileInfo", o.name, layout, true));
  }
  CanvasSize size;
  if (!ChooseCanvas(o, NeededSide(o.x, CellSide(width, o.cell[0])), NeededSide(o.y, CellSide(Magnitude(height), o.cell[2])),
                    &size)) {
    return kRefused;
  }
  return DrawAndWrite(
      o, size, MemoryImageRefusal("QBMP_DrawMemFile", o.name, layout, false) + GridRefusal(o),
      [&](HDC dc) {
        return QBMP_DrawMemFile(dc, image.data(), o.x, o.y, o.cell[0], o.cell[1], o.cell[2], o.cell[3]);
      },
      [&](const Canvas& canvas) {
        // Both signs are needed: the layout says that something may stay undrawn, and the canvas
        // confirms that no pixel changed.
        if (!layout.undrawn.empty() && CanvasIsBlank(canvas, o.background)) {
          Warn(o.name + ": " + layout.undrawn + "; the library took the image, but nothing of it was drawn");
        }
        WarnCellPlacement(o, width, Magnitude(height), o.cell, size);
      });
}

// A bitmap resource's size, or false when the module has none of that number.
bool ResourceSize(HMODULE module, UINT id, int* width, int* height) {
  // Starts as null so that a call which sets no palette leaves nothing to delete. One that is
  // handed out is deleted whatever the result, as only the size is wanted.
  HPALETTE palette = nullptr;
  const bool found = QDIB_GetInfo(module, id, width, height, &palette) != 0;
  if (palette != nullptr) DeleteObject(palette);
  return found;
}

// Fills a rectangle with a bitmap resource. The rectangle, not the picture, decides the canvas,
// and a rectangle that is empty or off the canvas gives a warning, not a failure, when the library
// accepts it.
int DrawPattern(const DrawOptions& o, HMODULE module, UINT id, const std::string& named) {
  const RECT rect = {o.pattern[0], o.pattern[1], o.pattern[2], o.pattern[3]};
  CanvasSize size;
  // The canvas runs from 0,0 to the right and bottom edges: 10,158,306,262 needs 306 x 262. An
  // edge at 0 or below still gets 1 pixel, so a canvas can be made and the warning below can
  // explain the result.
  if (!ChooseCanvas(o, std::max(o.pattern[2], 1), std::max(o.pattern[3], 1), &size)) return kRefused;
  return DrawAndWrite(
      o, size, "QDIB_DrawPattern refused" + named, [&](HDC dc) { return QDIB_DrawPattern(dc, &rect, module, id); },
      [&](const Canvas&) {
        const std::string text = "the pattern's rectangle " + std::to_string(rect.left) + "," +
                                 std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
                                 std::to_string(rect.bottom);
        // Emptiness is tested first, so a rectangle with swapped edges is called empty even if it
        // also lies off the canvas. Right and bottom are exclusive: a left equal to right is
        // already empty.
        if (rect.right <= rect.left || rect.bottom <= rect.top) {
          Warn(text + " is empty (LEFT,TOP,RIGHT,BOTTOM): nothing is drawn");
        } else if (rect.left >= size.width || rect.top >= size.height || rect.right <= 0 || rect.bottom <= 0) {
          Warn(text + " lies outside the " + std::to_string(size.width) + " x " + std::to_string(size.height) +
               " canvas: nothing lands on it");
        }
      });
}

// Draws a base resource at 0,0 with a second one over it. The canvas takes the size of the base
// alone; the overlay does not enlarge it. DrawResource has already found the base, while the
// overlay is looked up only for the warnings.
int DrawMerge(const DrawOptions& o, HMODULE module, UINT id, int width, int height, const std::string& named) {
  CanvasSize size;
  if (!ChooseCanvas(o, NeededSide(0, width), NeededSide(0, Magnitude(height)), &size)) return kRefused;
  const UINT overlay = static_cast<UINT>(o.overlay);
  return DrawAndWrite(
      o, size, "QDIB_MergeDraw refused" + named + " with overlay " + std::to_string(o.overlay),
      [&](HDC dc) {
        return QDIB_MergeDraw(dc, module, id, 0, 0, overlay, o.overlayAt[0], o.overlayAt[1], nullptr);
      },
      [&](const Canvas&) {
        int overlayWidth = 0, overlayHeight = 0;
        const std::string text = "overlay resource " + std::to_string(o.overlay) + " of " + o.name;
        // Runs after a successful draw, so a missing overlay is reported but does not change the
        // exit status. The edge tests that follow widen the offset to long long, as an int offset
        // near its limit plus the overlay's side would overflow.
        if (!ResourceSize(module, overlay, &overlayWidth, &overlayHeight)) {
          Warn(text + " is missing: the base is drawn alone");
        } else if (o.overlayAt[0] >= width || o.overlayAt[1] >= Magnitude(height) ||
                   static_cast<long long>(o.overlayAt[0]) + overlayWidth <= 0 ||
                   static_cast<long long>(o.overlayAt[1]) + Magnitude(overlayHeight) <= 0) {
          Warn(text + " at " + std::to_string(o.overlayAt[0]) + "," + std::to_string(o.overlayAt[1]) +
               " lies outside the base: the base is drawn alone");
        }
      });
}

// Draws one cell of a resource, or the whole of it with the default grid, plainly or with
// transparency. Both variants share the canvas choice, the refusal text and the placement
// warnings.
int DrawCellOfResource(const DrawOptions& o, HMODULE module, UINT id, int width, int height,
                       const std::string& named) {
  CanvasSize size;
  if (!ChooseCanvas(o, NeededSide(o.x, CellSide(width, o.cell[0])),
                    NeededSide(o.y, CellSide(Magnitude(height), o.cell[2])), &size)) {
    return kRefused;
  }
  // This choice and the one in the draw function test the same flag and must stay in step, or a
  // refusal would name the wrong export.
  const char* exportName = o.transparent ? "QDIB_DrawTransparent" : "QDIB_Draw";
  return DrawAndWrite(
      o, size, std::string(exportName) + " refused" + named + " (" + CellText(o) + ")" + GridRefusal(o),
      [&](HDC dc) {
        return (o.transparent ? QDIB_DrawTransparent : QDIB_Draw)(dc, module, id, o.x, o.y, o.cell[0], o.cell[1],
                                                                  o.cell[2], o.cell[3]);
      },
      [&](const Canvas&) { WarnCellPlacement(o, width, Magnitude(height), o.cell, size); });
}

// Holds the module open for exactly one drawing. Each branch stores its status instead of
// returning, so the single FreeLibrary at the end covers them all.
int DrawResource(const DrawOptions& o) {
  HMODULE module = LoadLibraryExA(o.source.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // DrawOne has already checked that the file can be read, so a failure here counts as a refusal
  // and not as a system error.
  if (module == nullptr) return Fail(kRefused, "LoadLibraryExA refused " + o.name + " (no module it can load)");
  const UINT id = static_cast<UINT>(o.resource);
  const std::string named = " resource " + std::to_string(o.resource) + " of " + o.name;
  int width = 0, height = 0;
  int status = kDone;
  // This lookup guards all three modes: an id without a bitmap stops here, before a canvas is
  // opened.
  if (!ResourceSize(module, id, &width, &height)) {
    status = Fail(kRefused, "QDIB_GetInfo refused" + named + " (no such bitmap)");
  } else if (o.hasPattern) {
    status = DrawPattern(o, module, id, named);
  } else if (o.hasMerge) {
    status = DrawMerge(o, module, id, width, height, named);
  } else {
    status = DrawCellOfResource(o, module, id, width, height, named);
  }
  FreeLibrary(module);
  return status;
}

}  // namespace

namespace {

// Draws o.source (standard input for "-") to o.output.
int DrawOne(DrawOptions o) {
  // The options arrive by value because source and name are rewritten for standard input, which
  // must not reach the caller's copy.
  std::string reason, temporary;
  o.name = o.source;
  if (o.source == "-") {
    // The exports take paths or whole images, so standard input first goes into a temporary file.
    // Messages keep saying "standard input", not the temporary path.
    const int spilled = SpillStandardInput(o.hasResource, &temporary);
    if (spilled != kDone) return spilled;
    o.source = temporary;
    o.name = "standard input";
  }
  int status = kDone;
  if (!CheckReadable(o.source, &reason)) {
    status = Fail(kSystemError, reason);  // a file the system cannot read is told apart from one the library refuses
  } else if (o.hasResource) {
    status = DrawResource(o);
  } else {
    // --memory needs no test against --resource here, since the parser rejects the two together.
    status = o.memory ? DrawMemory(o) : DrawFile(o);
  }
  // Reached after success and failure alike. DrawResource has freed its module by now, so the file
  // is no longer loaded when it is removed.
  if (!temporary.empty()) RemoveTemporaryFile(temporary);
  return status;
}

// A trailing separator is enough, even for a folder that does not exist yet: "-o new/" lets
// DrawIntoFolder create it, while "-o new" for one picture is taken as a file name.
bool IsFolder(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return true;
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A file's name without its folders and its last extension.
std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // "a/rings.v2.gif" gives "rings.v2". A dot in first place is kept, so ".bmp" stays ".bmp" and
  // the stem does not become empty.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name == "-" ? "stdin" : name;
}

// The drawings of a command line into a folder: each file, or each bitmap resource of each module.
int ListJobs(const DrawOptions& o, const std::string& folder, const std::string& extension,
             std::vector<DrawOptions>* jobs) {
  // back() needs a folder name that is not empty; DrawIntoFolder has found or made the folder
  // before calling.
  const std::string joined = folder.back() == '/' || folder.back() == '\\' ? folder : folder + "/";
  for (const std::string& source : o.sources) {
    // A fresh copy for each source. The bitmap loop below reuses it, which works because every
    // turn overwrites both fields that differ, resource and output.
    DrawOptions one = o;
    one.source = source;
    if (!o.allResources) {
      one.output = joined + Stem(source) + extension;
      jobs->push_back(one);
      continue;
    }
    std::string reason;
    // Listing opens the module by path, before DrawOne would have put standard input into a file.
    if (source == "-") return Fail(kBadArguments, "--resource all reads a module file, not standard input");
    if (!CheckReadable(source, &reason)) return Fail(kSystemError, reason);
    std::vector<BitmapResource> bitmaps;
    if (!ListBitmapResources(source, &bitmaps)) {
      return Fail(kRefused, "LoadLibraryExA refused " + source + " (no module it can load)");
    }
    // A module without bitmaps adds no job and the other sources go on, so it does not affect the
    // exit status.
    if (bitmaps.empty()) Warn(source + " holds no bitmap resource");
    for (const BitmapResource& bitmap : bitmaps) {
      one.resource = bitmap.id;
      // The number keeps names apart within a module: bitmap 3 of samples.dll goes to
      // samples-3.png.
      one.output = joined + Stem(source) + "-" + std::to_string(bitmap.id) + extension;
      jobs->push_back(one);
    }
  }
  // Compares every pair before the first drawing starts, so a clash writes nothing. "a/x.bmp" and
  // "b/x.gif" clash, as both become x.png in the folder.
  for (size_t i = 0; i < jobs->size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if ((*jobs)[i].output == (*jobs)[j].output) {
        return Fail(kBadArguments, (*jobs)[j].source + " and " + (*jobs)[i].source +
                                       " would both be written to " + (*jobs)[i].output);
      }
    }
  }
  return kDone;
}

// Into a folder: every job, each refusal said and the rest drawn; a progress line on a terminal when many.
int DrawIntoFolder(const DrawOptions& o) {
  const std::string& folder = o.output;
  struct stat folderStatus {};
  if (stat(folder.c_str(), &folderStatus) == 0 && !S_ISDIR(folderStatus.st_mode)) {
    return Fail(kBadArguments, "-o: several drawings go into a folder, and " + folder + " is a file");
  }
  if (stat(folder.c_str(), &folderStatus) != 0) {
#ifdef _WIN32
    const int made = _mkdir(folder.c_str());
#else
    // Makes one level only: the parent folder has to exist. The process's umask narrows the 0777.
    const int made = mkdir(folder.c_str(), 0777);
#endif
    if (made != 0) return Fail(kSystemError, "cannot make the folder " + folder + ": " + std::strerror(errno));
  }
  DrawOptions each = o;
  // No --format means PNG. The extension passed to ListJobs tests the same condition, and the two
  // must agree, or files would carry the wrong ending.
  each.imageFormat = o.format == "bmp" ? ImageFormat::kBmp : ImageFormat::kPng;
  std::vector<DrawOptions> jobs;
  const int listed = ListJobs(each, folder, o.format == "bmp" ? ".bmp" : ".png", &jobs);
  // A listing error ends the run before any picture is drawn, unlike a failed drawing in the loop
  // below.
  if (listed != kDone) return listed;
  const bool progress = jobs.size() >= 6 && StandardErrorIsTerminal();
  int status = kDone;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (progress) {
      // Redrawn for each job, because the message or result of the job before has erased it. The
      // count starts at 1 for the reader.
      ShowProgress(std::to_string(i + 1) + "/" + std::to_string(jobs.size()) + " " + jobs[i].source);
    }
    // The loop does not stop at a failure, and the highest status wins: results of 0, 1 and 0
    // return 1, and one system error makes it 3.
    status = std::max(status, DrawOne(jobs[i]));
  }
  ClearProgress();
  return status;
}

}  // namespace

// Parses the options, then takes one of two routes: several pictures or a folder go to
// DrawIntoFolder, a single picture goes straight to DrawOne once its output name and format agree.
// Both routes end in DrawOne, so a picture is drawn the same way in each.
int DrawCommand(const Arguments& arguments) {
  DrawOptions options;
  const int parsed = ParseDrawOptions(arguments, &options);
  if (parsed != kDone) return parsed;
  // "--resource all" counts as several drawings even for a module with one bitmap. The default
  // output name is not tested as a folder, only one given with -o.
  if (options.sources.size() > 1 || options.allResources || (options.outputGiven && IsFolder(options.output))) {
    if (!options.outputGiven) {
      return Fail(kBadArguments, "several drawings go into a folder: add -o FOLDER/");
    }
    if (options.output == kStandardOutput) return Fail(kBadArguments, "-o -: standard output takes one drawing");
    return DrawIntoFolder(options);
  }
  std::string reason;
  // Done before the name is examined: otherwise "--format bmp" without -o would clash with the
  // default name's own extension.
  if (!options.outputGiven && options.format == "bmp") options.output = "out.bmp";
  if (!FormatOfName(options.output, &options.imageFormat, &reason)) return Fail(kBadArguments, "-o: " + reason);
  if (!options.format.empty()) {
    const ImageFormat asked = options.format == "bmp" ? ImageFormat::kBmp : ImageFormat::kPng;
    // Standard output has no extension to disagree with, so there --format alone decides; a named
    // file must match it.
    if (options.output != kStandardOutput && asked != options.imageFormat) {
      return Fail(kBadArguments, "--format " + options.format + " disagrees with the name " + options.output);
    }
    options.imageFormat = asked;
  }
  options.source = options.sources[0];
  return DrawOne(options);
}

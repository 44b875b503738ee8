// qorvel demo: every export at work on one canvas, from the bundled sample pictures, each panel labelled with
// the export and the arguments that drew it (and, for the measuring exports, what they returned).
#include <cstdio>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "canvas.h"
#include "command_line.h"
#include "font.h"
#include "image_file.h"
#include "picture_files.h"
#include "qorvel32.h"

namespace {

constexpr int kWidth = 640, kHeight = 544;
constexpr uint32_t kPaper = 0xF2F0EA, kInk = 0x202830, kNote = 0x6A6F78;

// Sample resources of samples.dll (tools/samples/samples.rc).
constexpr UINT kSprites = 1, kBricks = 2, kSunset = 3, kBadge = 4;

struct Demo {
  Canvas canvas;
  HMODULE module = nullptr;
  std::string dir;
  std::vector<std::string> refusals;

  std::string Sample(const char* name) const { return dir + "/" + name; }
  // Records an export's result; a refusal fails the demo and is named.
  void Check(int result, const std::string& what) {
    if (result == 0) refusals.push_back(what);
  }
  void Label(int x, int y, const std::string& text, uint32_t colour = kInk) {
    DrawLabel(&canvas, x, y, text, colour);
  }
};

// The samples beside the program: in share/qorvel32/samples of an installed prefix, or in the samples folder of
// the build tree, which holds the program in bin/. Both are found from the program's own folder, so the program
// holds no path of the machine that built it.
std::string SamplesFolder() {
  char program[4096] = {};
#if defined(_WIN32)
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  const bool known = length > 0 && length < sizeof program;
#else
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  const bool known = length > 0 && static_cast<size_t>(length) < sizeof program - 1;
#endif
  if (!known) return "samples";
  std::string folder(program);
  folder.erase(folder.find_last_of("/\\") + 1);
  for (const char* relative : {QORVEL_INSTALLED_SAMPLES, "../samples"}) {
    std::string reason;
    if (CheckReadable(folder + relative + "/samples.dll", &reason)) return folder + relative;
  }
  return folder + QORVEL_INSTALLED_SAMPLES;
}

std::string Size(int width, int height) { return std::to_string(width) + " X " + std::to_string(height); }

// Top row: the sprite sheet whole, and its eight cells one by one.
void DrawSheetAndCells(Demo* demo) {
  demo->Label(10, 8, "QDIB_DRAW  WHOLE  1,0,1,0");
  demo->Check(QDIB_Draw(demo->canvas.dc, demo->module, kSprites, 10, 20, 1, 0, 1, 0), "QDIB_Draw sheet");
  demo->Label(222, 8, "QDIB_DRAW  CELLS  4,COLUMN,2,ROW");
  for (int cell = 0; cell < 8; ++cell) {
    // The sheet is bottom-up: row 1 of the grid is its top band as displayed.
    const int column = cell % 4, row = cell < 4 ? 1 : 0, x = 222 + column * 56, y = 20 + (cell / 4) * 60;
    demo->Check(QDIB_Draw(demo->canvas.dc, demo->module, kSprites, x, y, 4, column, 2, row), "QDIB_Draw cell");
    demo->Label(x + 6, y + 50, std::to_string(column) + "," + std::to_string(row), kNote);
  }
  int width = 0, height = 0;
  HPALETTE palette = nullptr;
  demo->Check(QDIB_GetInfo(demo->module, kSprites, &width, &height, &palette), "QDIB_GetInfo");
  if (palette != nullptr) DeleteObject(palette);
  demo->Label(10, 124, "QDIB_GETINFO  " + Size(width, height));
}

// Second row: bricks tiled by the pattern export, sprites drawn over them opaque and transparent; a merge.
void DrawPatternTransparentMerge(Demo* demo) {
  HDC dc = demo->canvas.dc;
  demo->Label(10, 146, "QDIB_DRAWPATTERN  10,158,306,262");
  const RECT area = {10, 158, 306, 262};
  // The pattern's tiles are drawn whole and may reach past the rectangle: clip to it, as a host's window would.
  HRGN clip = CreateRectRgn(area.left, area.top, area.right, area.bottom);
  SelectClipRgn(dc, clip);
  demo->Check(QDIB_DrawPattern(dc, &area, demo->module, kBricks), "QDIB_DrawPattern");
  SelectClipRgn(dc, nullptr);
  DeleteObject(clip);
  demo->Check(QDIB_Draw(dc, demo->module, kSprites, 24, 186, 4, 0, 2, 1), "QDIB_Draw over bricks");
  for (int column = 1; column < 4; ++column) {
    demo->Check(QDIB_DrawTransparent(dc, demo->module, kSprites, 24 + column * 68, 186, 4, column, 2, 1),
                "QDIB_DrawTransparent");
  }
  demo->Label(16, 268, "QDIB_DRAW", kNote);
  demo->Label(84, 268, "QDIB_DRAWTRANSPARENT  4,N,2,1", kNote);

  // QDIB_MergeDraw always lands at (0, 0): compose on a canvas of its own and copy that into the panel.
  demo->Label(330, 146, "QDIB_MERGEDRAW  3 + 4 AT 104,12");
  int width = 0, height = 0;
  HPALETTE palette = nullptr;
  demo->Check(QDIB_GetInfo(demo->module, kSunset, &width, &height, &palette), "QDIB_GetInfo sunset");
  if (palette != nullptr) DeleteObject(palette);
  Canvas merged;
  if (width > 0 && height > 0 && OpenCanvas(&merged, width, height, kPaper)) {
    demo->Check(QDIB_MergeDraw(merged.dc, demo->module, kSunset, 0, 0, kBadge, 104, 12, nullptr), "QDIB_MergeDraw");
    BitBlt(dc, 330, 158, width, height, merged.dc, 0, 0, SRCCOPY);
    CloseCanvas(&merged);
  } else {
    demo->Check(0, "the merge's canvas");
  }
}

// Third row: a BMP file through both file interfaces, in bands, and from memory.
void DrawBmpFiles(Demo* demo) {
  HDC dc = demo->canvas.dc;
  const std::string sunset = demo->Sample("sunset.bmp"), topdown = demo->Sample("sunset-topdown.bmp");
  demo->Label(10, 290, "QBMP_DRAWFILE32");
  demo->Check(QBMP_DrawFile32(dc, sunset.c_str(), 10, 302, 1, 0, 1, 0), "QBMP_DrawFile32");
  demo->Label(190, 290, "QBMP_DRAWFILE  1,0,3,ROW");
  for (int band = 0; band < 3; ++band) {
    demo->Check(QBMP_DrawFile(dc, topdown.c_str(), 190, 302 + band * 36, 1, 0, 3, band), "QBMP_DrawFile");
    demo->Label(356, 314 + band * 36, std::to_string(band), kNote);
  }
  demo->Label(380, 290, "QBMP_DRAWMEMFILE  2,1,1,0");
  MemoryImage memory;
  std::string unread;
  const std::vector<unsigned char>& image = memory.bytes;
  if (ReadMemoryImage(sunset, 1 << 20, &memory, &unread) && !memory.layout.beyondImage) {
    demo->Check(QBMP_DrawMemFile(dc, image.data(), 380, 302, 2, 1, 1, 0), "QBMP_DrawMemFile");
    int width = 0, height = 0;
    demo->Check(QBMP_GetMemFileInfo(image.data(), &width, &height), "QBMP_GetMemFileInfo");
    demo->Label(472, 314, "QBMP_GETMEMFILEINFO", kNote);
    demo->Label(472, 324, Size(width, height), kNote);
  } else {
    demo->Check(0, "reading " + sunset);
  }
  int width = 0, height = 0;
  demo->Check(QBMP_GetFileInfo(topdown.c_str(), &width, &height), "QBMP_GetFileInfo");
  demo->Label(472, 344, "QBMP_GETFILEINFO", kNote);
  demo->Label(472, 354, "TOP-DOWN " + Size(width, height), kNote);
}

// Bottom row: a GIF file through the library's decoder, and both kinds of file through the by-extension export.
void DrawGifAndDispatch(Demo* demo) {
  HDC dc = demo->canvas.dc;
  const std::string rings = demo->Sample("rings.gif"), sprites = demo->Sample("sprites.bmp");
  demo->Label(10, 414, "QGIF_GETFILEINFO", kNote);
  demo->Label(10, 424, "QGIF_DRAWFILE");
  demo->Check(QGIF_DrawFile(dc, rings.c_str(), 10, 436), "QGIF_DrawFile");
  int width = 0, height = 0;
  demo->Check(QGIF_GetFileInfo(rings.c_str(), &width, &height), "QGIF_GetFileInfo");
  demo->Label(10 + 18 * kLabelAdvance, 414, Size(width, height), kNote);
  // By extension: a GIF name goes to the GIF decoder, whole (no cell), a BMP name to QBMP_DrawFile.
  demo->Label(190, 424, "QDIB_DRAWFILE  .GIF");
  demo->Check(QDIB_DrawFile(dc, rings.c_str(), 190, 436, 1, 0, 1, 0), "QDIB_DrawFile gif");
  demo->Label(370, 424, "QDIB_DRAWFILE  .BMP 4,3,2,0");
  demo->Check(QDIB_DrawFile(dc, sprites.c_str(), 370, 436, 4, 3, 2, 0), "QDIB_DrawFile bmp");
  demo->Check(QDIB_GetFileInfo(sprites.c_str(), &width, &height), "QDIB_GetFileInfo");
  demo->Label(430, 446, "QDIB_GETFILEINFO", kNote);
  demo->Label(430, 456, "SPRITES.BMP " + Size(width, height), kNote);
}

}  // namespace

int DemoCommand(const Arguments& arguments) {
  std::string output = std::string("demo") + kDefaultImageExtension, dir = SamplesFolder();
  ArgumentReader reader{arguments};
  while (!reader.Done()) {
    const std::string argument = reader.Take();
    if (argument == "-o" || argument == "--output") {
      if (!reader.Value(argument, "OUT.png", &output)) return kBadArguments;
    } else if (argument == "--samples") {
      if (!reader.Value(argument, "DIR", &dir)) return kBadArguments;
    } else {
      return Fail(kBadArguments, "demo: unexpected " + argument + " (see qorvel help demo)");
    }
  }
  std::string reason;
  if (!CanWriteImage(output, &reason)) return Fail(kBadArguments, "-o: " + reason);

  Demo demo;
  demo.dir = dir;
  const std::string modulePath = demo.Sample("samples.dll");
  demo.module = LoadLibraryExA(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (demo.module == nullptr) return Fail(kSystemError, "LoadLibraryExA cannot load " + modulePath);
  if (!OpenCanvas(&demo.canvas, kWidth, kHeight, kPaper)) {
    FreeLibrary(demo.module);
    return Fail(kSystemError, "cannot make the demo's canvas");
  }
  DrawSheetAndCells(&demo);
  DrawPatternTransparentMerge(&demo);
  DrawBmpFiles(&demo);
  DrawGifAndDispatch(&demo);
  const bool written = demo.refusals.empty() && WriteImage(output, demo.canvas, &reason);
  CloseCanvas(&demo.canvas);
  FreeLibrary(demo.module);
  if (!demo.refusals.empty()) {
    std::string names;
    for (const std::string& name : demo.refusals) names += (names.empty() ? "" : ", ") + name;
    return Fail(kRefused, "the library refused: " + names);
  }
  if (!written) return Fail(kSystemError, reason);
  std::printf("wrote %s (%d x %d)\n", output.c_str(), kWidth, kHeight);
  return kDone;
}

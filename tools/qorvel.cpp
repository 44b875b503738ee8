// qorvel: draws pictures with the library onto a canvas and writes the canvas as PNG; measures pictures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "png_writer.h"
#include "qorvel32.h"

namespace {

// A 32-bit top-down DIB section selected into a memory DC.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

bool OpenCanvas(Canvas* canvas, int width, int height, uint32_t background) {
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  canvas->dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  canvas->bitmap = CreateDIBSection(canvas->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (canvas->dc == nullptr || canvas->bitmap == nullptr) return false;
  canvas->previous = SelectObject(canvas->dc, canvas->bitmap);
  canvas->pixels = static_cast<uint32_t*>(bits);
  canvas->width = width;
  canvas->height = height;
  for (int i = 0; i < width * height; ++i) canvas->pixels[i] = background;
  return true;
}

void CloseCanvas(Canvas* canvas) {
  if (canvas->previous != nullptr) SelectObject(canvas->dc, canvas->previous);
  if (canvas->bitmap != nullptr) DeleteObject(canvas->bitmap);
  if (canvas->dc != nullptr) DeleteDC(canvas->dc);
}

bool SaveCanvas(const Canvas& canvas, const std::string& path) {
  GdiFlush();
  if (!WritePng(path, canvas.pixels, canvas.width, canvas.height)) {
    std::fprintf(stderr, "qorvel: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s (%d x %d)\n", path.c_str(), canvas.width, canvas.height);
  return true;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const size_t length = std::strlen(suffix);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[text.size() - length + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
  }
  return true;
}

bool IsGif(const std::string& path) { return EndsWith(path, ".gif"); }

struct Grid {
  int columns = 1, column = 0, rows = 1, row = 0;
};

bool ParseGrid(int argc, char** argv, int first, Grid* grid) {
  if (argc == first) return true;
  if (argc != first + 4) return false;
  grid->columns = std::atoi(argv[first]);
  grid->column = std::atoi(argv[first + 1]);
  grid->rows = std::atoi(argv[first + 2]);
  grid->row = std::atoi(argv[first + 3]);
  return true;
}

int CanvasSide(int size, int cells) { return size < 0 ? -size / (cells ? cells : 1) : size / (cells ? cells : 1); }

// qorvel draw FILE OUT.png [columns column rows row]
int Draw(int argc, char** argv) {
  Grid grid;
  if (argc < 4 || !ParseGrid(argc, argv, 4, &grid)) return 2;
  const std::string path = argv[2];
  int width = 0, height = 0;
  const int measured = IsGif(path) ? QGIF_GetFileInfo(path.c_str(), &width, &height)
                                   : QBMP_GetFileInfo(path.c_str(), &width, &height);
  if (!measured || width == 0 || height == 0) {
    std::fprintf(stderr, "qorvel: %s is no picture the library can draw\n", path.c_str());
    return 1;
  }
  Canvas canvas;
  const int canvasWidth = IsGif(path) ? width : CanvasSide(width, grid.columns);
  const int canvasHeight = IsGif(path) ? height : CanvasSide(height, grid.rows);
  if (!OpenCanvas(&canvas, canvasWidth, canvasHeight, 0xFFFFFF)) return 1;
  const int drawn = IsGif(path) ? QGIF_DrawFile(canvas.dc, path.c_str(), 0, 0)
                                : QBMP_DrawFile32(canvas.dc, path.c_str(), 0, 0, grid.columns, grid.column,
                                                  grid.rows, grid.row);
  const bool saved = drawn && SaveCanvas(canvas, argv[3]);
  if (!drawn) std::fprintf(stderr, "qorvel: cannot draw %s\n", path.c_str());
  CloseCanvas(&canvas);
  return saved ? 0 : 1;
}

// qorvel resource MODULE ID OUT.png [columns column rows row]
int DrawResource(int argc, char** argv) {
  Grid grid;
  if (argc < 5 || !ParseGrid(argc, argv, 5, &grid)) return 2;
  HMODULE module = LoadLibraryExA(argv[2], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    std::fprintf(stderr, "qorvel: cannot load %s\n", argv[2]);
    return 1;
  }
  const UINT id = static_cast<UINT>(std::strtoul(argv[3], nullptr, 0));
  int width = 0, height = 0;
  HPALETTE palette = nullptr;
  int result = 1;
  Canvas canvas;
  if (!QDIB_GetInfo(module, id, &width, &height, &palette)) {
    std::fprintf(stderr, "qorvel: no bitmap %u in %s\n", id, argv[2]);
  } else if (OpenCanvas(&canvas, CanvasSide(width, grid.columns), CanvasSide(height, grid.rows), 0xFFFFFF)) {
    QDIB_Draw(canvas.dc, module, id, 0, 0, grid.columns, grid.column, grid.rows, grid.row);
    result = SaveCanvas(canvas, argv[4]) ? 0 : 1;
  }
  if (palette != nullptr) DeleteObject(palette);
  CloseCanvas(&canvas);
  FreeLibrary(module);
  return result;
}

// qorvel info FILE, or qorvel info MODULE ID
int Info(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc == 4) {
    HMODULE module = LoadLibraryExA(argv[2], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HPALETTE palette = nullptr;
    const UINT id = static_cast<UINT>(std::strtoul(argv[3], nullptr, 0));
    const int found = module != nullptr && QDIB_GetInfo(module, id, &width, &height, &palette);
    if (palette != nullptr) DeleteObject(palette);
    if (module != nullptr) FreeLibrary(module);
    if (!found) return 1;
  } else if (argc == 3) {
    const std::string path = argv[2];
    if (!(IsGif(path) ? QGIF_GetFileInfo(path.c_str(), &width, &height)
                      : QBMP_GetFileInfo(path.c_str(), &width, &height))) {
      return 1;
    }
  } else {
    return 2;
  }
  std::printf("%d x %d\n", width, height);
  return 0;
}

// qorvel demo [OUT.png [SAMPLES_DIR]]: every road of the library on one canvas.
int Demo(int argc, char** argv) {
  const std::string out = argc > 2 ? argv[2] : "demo.png";
  const std::string dir = argc > 3 ? argv[3] : QORVEL_SAMPLES_DIR;
  const std::string sprites = dir + "/samples.dll";
  HMODULE module = LoadLibraryExA(sprites.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    std::fprintf(stderr, "qorvel: cannot load %s\n", sprites.c_str());
    return 1;
  }
  Canvas canvas;
  if (!OpenCanvas(&canvas, 560, 340, 0xE8E8E8)) {
    FreeLibrary(module);
    return 1;
  }
  int failures = 0;
  // Top: the whole sprite sheet from the resource, then each of its eight cells spread out below it.
  failures += !QDIB_Draw(canvas.dc, module, 1, 10, 10, 1, 0, 1, 0);
  for (int cell = 0; cell < 8; ++cell) {
    // The sheet is bottom-up: row 1 of the grid is the top band as displayed.
    const int row = cell < 4 ? 1 : 0;
    failures += !QDIB_Draw(canvas.dc, module, 1, 10 + cell * 56, 116, 4, cell % 4, 2, row);
  }
  // Middle: a BMP file through both file interfaces, and its top-down twin cut into three bands.
  failures += !QBMP_DrawFile32(canvas.dc, (dir + "/sunset.bmp").c_str(), 212, 10, 1, 0, 1, 0);
  for (int band = 0; band < 3; ++band) {
    failures += !QBMP_DrawFile(canvas.dc, (dir + "/sunset-topdown.bmp").c_str(), 10 + band * 170, 180 + band * 4,
                               1, 0, 3, band);
  }
  // Bottom: a GIF file through the library's own decoder.
  failures += !QGIF_DrawFile(canvas.dc, (dir + "/rings.gif").c_str(), 10, 234);
  // The sheet again, from its BMP file, and the right half of the sunset as a cell of a 2 x 1 grid.
  failures += !QBMP_DrawFile32(canvas.dc, (dir + "/sprites.bmp").c_str(), 190, 234, 1, 0, 1, 0);
  failures += !QBMP_DrawFile(canvas.dc, (dir + "/sunset.bmp").c_str(), 390, 234, 2, 1, 1, 0);
  const bool saved = SaveCanvas(canvas, out);
  CloseCanvas(&canvas);
  FreeLibrary(module);
  if (failures) std::fprintf(stderr, "qorvel: %d drawings failed\n", failures);
  return saved && failures == 0 ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: qorvel demo [OUT.png [SAMPLES_DIR]]\n"
               "       qorvel draw FILE.bmp|FILE.gif OUT.png [columns column rows row]\n"
               "       qorvel resource MODULE ID OUT.png [columns column rows row]\n"
               "       qorvel info FILE | qorvel info MODULE ID\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  int result = 2;
  if (command == "demo") result = Demo(argc, argv);
  if (command == "draw") result = Draw(argc, argv);
  if (command == "resource") result = DrawResource(argc, argv);
  if (command == "info") result = Info(argc, argv);
  return result == 2 ? Usage() : result;
}

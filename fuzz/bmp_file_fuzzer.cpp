// libFuzzer target for BMP files: the input is a file, measured by QBMP_GetFileInfo and drawn by QBMP_DrawFile
// and QBMP_DrawFile32, which must agree on the result and on every pixel.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "bmp_fuzz_canvas.h"

namespace {

// One file per process, so that parallel fuzzing jobs in one folder never draw each other's inputs.
const char* InputPath() {
  static char path[64];
  if (path[0] == '\0') std::snprintf(path, sizeof path, "bmp-file-fuzz-%ld.bmp", static_cast<long>(getpid()));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file's own length bounds what the drawing exports read and allocate, whatever bfSize says.
  const char* path = InputPath();
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  int width = 0, height = 0;
  QBMP_GetFileInfo(path, &width, &height);
  // The whole picture, and a cell of a grid whose numbers come from the input, for the cell arithmetic.
  const int column = size > 58 ? static_cast<int8_t>(data[size - 1]) : 1;
  const int grids[2][4] = {{1, 0, 1, 0}, {3, column, 2, column & 1}};
  for (const auto& grid : grids) {
    BmpFuzzCanvas compat, kernel;
    const int a = QBMP_DrawFile(compat.dc(), path, 2, 3, grid[0], grid[1], grid[2], grid[3]);
    const int b = QBMP_DrawFile32(kernel.dc(), path, 2, 3, grid[0], grid[1], grid[2], grid[3]);
    if (a != b || !compat.SameAs(kernel)) std::abort();
  }
  std::remove(path);
  return 0;
}

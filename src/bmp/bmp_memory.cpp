// QBMP_DrawMemFile and QBMP_GetMemFileInfo: a BMP file image in the caller's memory, drawn where it lies.
#include <cstdint>

#include "bmp/bmp_file_header.h"
#include "bmp/bmp_layout.h"
#include "dib/cell_grid.h"
#include "dib/draw_cell.h"

namespace {

// The image has no length: the caller vouches for the header, the colour table and every row it describes,
// where the layout places them.
constexpr uint64_t kVouchedHeaderBytes = kLongestHeaderBytes;
// Measuring reads biSize, biWidth and biHeight (or their 16-bit forms) only: the first 12 bytes.
constexpr uint64_t kMeasuredHeaderBytes = 12;

}  // namespace

extern "C" int WINAPI QBMP_DrawMemFile(HDC hdc, const void* image, int x, int y, int columns, int column, int rows,
                                       int row) {
  if (image == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (!HasBmpSignature(bytes)) return 0;
  const uint8_t* dib = bytes + kBmpFileHeaderBytes;
  // A header of no known form is refused before GDI reads anything behind it.
  BmpLayout layout;
  if (!ReadBmpLayout(bytes, dib, kVouchedHeaderBytes, &layout)) return 0;
  const CellGrid grid{columns, column, rows, row};
  return DrawDibCell(hdc, reinterpret_cast<const BITMAPINFO*>(dib), dib + layout.rowsOffset, x, y, grid, SRCCOPY)
             ? 1
             : 0;
}

extern "C" int WINAPI QBMP_GetMemFileInfo(const void* image, int* widthOut, int* heightOut) {
  if (image == nullptr || widthOut == nullptr || heightOut == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (!HasBmpSignature(bytes)) return 0;
  // Reads biSize and the size fields only: bytes 14 to 25.
  int width = 0, height = 0;
  if (!ReadBmpSize(bytes + kBmpFileHeaderBytes, kMeasuredHeaderBytes, &width, &height)) return 0;
  *widthOut = width;
  *heightOut = height;
  return 1;
}

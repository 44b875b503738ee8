// QBMP_DrawMemFile and QBMP_GetMemFileInfo: a BMP file image in the caller's memory, drawn where it lies.
#include <cstdint>

#include "bmp/bmp_file_header.h"
#include "dib/cell_grid.h"
#include "dib/draw_cell.h"
#include "dib/packed_dib.h"

// The image has no length: the caller vouches for the header, the colour table and every row it describes.
extern "C" int WINAPI QBMP_DrawMemFile(HDC hdc, const void* image, int x, int y, int columns, int column, int rows,
                                       int row) {
  if (image == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (!HasBmpSignature(bytes)) return 0;
  const auto* dib = reinterpret_cast<const BITMAPINFOHEADER*>(bytes + kBmpFileHeaderBytes);
  const CellGrid grid{columns, column, rows, row};
  return DrawDibCell(hdc, reinterpret_cast<const BITMAPINFO*>(dib), DibBits(dib), x, y, grid, SRCCOPY) ? 1 : 0;
}

extern "C" int WINAPI QBMP_GetMemFileInfo(const void* image, int* widthOut, int* heightOut) {
  if (image == nullptr || widthOut == nullptr || heightOut == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (!HasBmpSignature(bytes)) return 0;
  ReadBmpSize(bytes, widthOut, heightOut);
  return 1;
}

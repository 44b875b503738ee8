// QBMP_DrawMemFile and QBMP_GetMemFileInfo: a BMP file image in the caller's memory, drawn where it lies, by the
// rules the file exports apply to the same bytes.
#include <cstdint>
#include <cstring>

#include "bmp/bmp_file_header.h"
#include "bmp/bmp_layout.h"
#include "dib/cell_grid.h"
#include "dib/draw_cell.h"

namespace {

// Bytes 0 to 25 are read before anything else: the file header, and biSize with the size fields behind it.
constexpr uint64_t kMeasuredBytes = kBmpFileHeaderBytes + 12;

}  // namespace

extern "C" int WINAPI QBMP_DrawMemFile(HDC hdc, const void* image, int x, int y, int columns, int column, int rows,
                                       int row) {
  if (image == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(image);
  if (!HasBmpSignature(bytes)) return 0;
  const uint8_t* dib = bytes + kBmpFileHeaderBytes;
  BmpPictureLayout layout;
  if (!LayOutBmpImage(bytes, kBmpReadableAsDescribed, &layout)) return 0;
  const CellGrid grid{columns, column, rows, row};
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib);
  if (layout.allHeld) {
    return DrawDibCellOfSize(hdc, info, dib + layout.rowsOffset, layout.dib.width, layout.dib.height, x, y, grid,
                             SRCCOPY)
               ? 1
               : 0;
  }
  // bfSize ends inside the rows: GDI gets a copy of the header that counts only the whole rows before it. The
  // caller's image is never written.
  uint8_t header[kLargestBmpInfoBytes];
  std::memcpy(header, dib, static_cast<size_t>(layout.infoEnd));
  if (!LimitHeaderToHeldRows(header, layout, layout.heldBytes)) {
    CellRectangle cell;  // not one row: nothing to draw, as for a file that ends before its rows
    return CellRect(layout.dib.width, layout.dib.height, grid, &cell) ? 1 : 0;
  }
  return DrawDibCellOfSize(hdc, reinterpret_cast<const BITMAPINFO*>(header), dib + layout.rowsOffset,
                           layout.dib.width, layout.dib.height, x, y, grid, SRCCOPY)
             ? 1
             : 0;
}

extern "C" int WINAPI QBMP_GetMemFileInfo(const void* image, int* widthOut, int* heightOut) {
  if (image == nullptr || widthOut == nullptr || heightOut == nullptr) return 0;
  const auto* bytes = static_cast<const uint8_t*>(image);
  const uint8_t* dib = bytes + kBmpFileHeaderBytes;
  if (JudgeBmpImageLead(bytes) != BmpRefusal::kNone) return 0;
  int width = 0, height = 0;
  if (!ReadBmpSize(dib, kMeasuredBytes - kBmpFileHeaderBytes, &width, &height)) return 0;
  *widthOut = width;
  *heightOut = height;
  return 1;
}

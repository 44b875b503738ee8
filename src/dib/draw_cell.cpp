// A bottom-up picture goes to StretchDIBits with the cell rectangle as computed; a top-down one needs its own
// arguments, because GDI handles a negative source height and a top-down source origin its own way.
#include "dib/draw_cell.h"

#include "dib/packed_dib.h"

void DrawDibCell(HDC hdc, const BITMAPINFO* info, const void* bits, int x, int y, const CellRectangle& cell,
                 DWORD rop) {
  const BITMAPINFOHEADER header = ReadDibHeader(info);
  if (header.biHeight >= 0) {
    StretchDIBits(hdc, x, y, cell.cellWidth, cell.cellHeight, cell.sourceX, cell.sourceY, cell.cellWidth,
                  cell.cellHeight, bits, info, DIB_RGB_COLORS, rop);
    return;
  }
  // Top-down: band `row` counted from the top, the right way up, |cellHeight| rows high.
  const int64_t bandHeight = -static_cast<int64_t>(cell.cellHeight);
  const int64_t bandTop = -static_cast<int64_t>(cell.sourceY);
  (void)bandTop;
  StretchDIBits(hdc, x, y, cell.cellWidth, static_cast<int>(bandHeight), cell.sourceX,
                static_cast<int>(bandTop), cell.cellWidth, static_cast<int>(bandHeight), bits, info, DIB_RGB_COLORS,
                rop);
}

// A bottom-up picture goes to StretchDIBits with the cell rectangle as computed. A top-down one cannot: GDI
// draws at most one row of a negative-height source rectangle. So a top-down cell is drawn as the band of stored
// rows [row x |cellHeight|, (row + 1) x |cellHeight|), the right way up, with a positive height and a ySrc that
// follows GDI's rule for top-down sources: with SRCCOPY it counts rows up from the bottom of the picture, except
// that a source origin of (0, 0) means the top-left corner; with other raster operations it counts rows down from
// the top.
#include "dib/draw_cell.h"

#include <cstdlib>
#include <limits>

#include "dib/packed_dib.h"

namespace {

bool FitsInt32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool DrawDibCell(HDC hdc, const BITMAPINFO* info, const void* bits, int x, int y, const CellGrid& grid, DWORD rop) {
  DibLayout layout;
  if (!ReadDibLayout(info, &layout)) return false;
  return DrawDibCellOfSize(hdc, info, bits, layout.width, layout.height, x, y, grid, rop);
}

bool DrawDibCellOfSize(HDC hdc, const BITMAPINFO* info, const void* bits, int32_t width, int32_t gridHeight,
                       int x, int y, const CellGrid& grid, DWORD rop) {
  DibLayout stored;
  if (!ReadDibLayout(info, &stored)) return false;
  CellRectangle cell;
  if (!CellRect(width, gridHeight, grid, &cell)) return false;
  if (gridHeight >= 0) {
    StretchDIBits(hdc, x, y, cell.cellWidth, cell.cellHeight, cell.sourceX, cell.sourceY, cell.cellWidth,
                  cell.cellHeight, bits, info, DIB_RGB_COLORS, rop);
    return true;
  }
  // GDI counts from the bottom of the rows it is given.
  const int64_t pictureHeight = std::llabs(int64_t{stored.height});
  const int64_t bandHeight = std::llabs(cell.cellHeight);
  const int64_t bandTop = grid.row * bandHeight;
  int64_t sourceY = bandTop;  // raster operations other than SRCCOPY count the rows down from the top
  int64_t height = bandHeight;
  if (rop == SRCCOPY) {
    sourceY = pictureHeight - bandTop - bandHeight;  // SRCCOPY counts them up from the bottom...
    if (sourceY == 0 && cell.sourceX == 0 && bandTop != 0) {
      // ...except from the origin (0, 0), which means the top: ask for one row more, below the picture,
      // which GDI clips away.
      sourceY = -1;
      height = bandHeight + 1;
    }
  }
  // Beyond 32 bits the band lies wholly outside the picture and there is nothing to draw.
  if (FitsInt32(sourceY) && FitsInt32(height)) {
    StretchDIBits(hdc, x, y, cell.cellWidth, static_cast<int>(height), cell.sourceX, static_cast<int>(sourceY),
                  cell.cellWidth, static_cast<int>(height), bits, info, DIB_RGB_COLORS, rop);
  }
  return true;
}

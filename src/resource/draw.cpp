// QDIB_Draw: one cell of a bitmap resource, unscaled, straight from the locked resource.
#include "dib/draw_cell.h"
#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

extern "C" int WINAPI QDIB_Draw(HDC hdc, HINSTANCE module, UINT resourceId, int x, int y, int columns, int column,
                                int rows, int row) {
  BitmapResource resource;
  if (!LockBitmapResource(module, resourceId, &resource)) return 0;
  const bool drawn = DrawDibCell(hdc, reinterpret_cast<const BITMAPINFO*>(resource.dib), DibBits(resource.dib), x,
                                 y, CellGrid{columns, column, rows, row}, SRCCOPY);
  UnlockBitmapResource(resource);
  return drawn ? 1 : 0;
}

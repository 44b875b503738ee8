// Drawing one cell of a packed DIB unscaled at a point: the single StretchDIBits in which the cell paths end.
#pragma once

#include <cstdint>

#include "dib/cell_grid.h"
#include "dib/gdi_surface.h"

// Draws the cell with the given raster operation. The result of StretchDIBits is not examined.
void DrawDibCell(HDC hdc, const BITMAPINFO* info, const void* bits, int x, int y, const CellRectangle& cell,
                 DWORD rop);

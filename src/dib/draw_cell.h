// Drawing one cell of a packed DIB unscaled at a point: the single StretchDIBits in which the cell paths end.
#pragma once

#include <cstdint>

#include "dib/cell_grid.h"
#include "qorvel32.h"

// Draws the cell that the grid selects with the given raster operation; false, with nothing drawn, when the grid
// has no cells (columns or rows of 0). The result of StretchDIBits is not examined.
bool DrawDibCell(HDC hdc, const BITMAPINFO* info, const void* bits, int x, int y, const CellGrid& grid, DWORD rop);

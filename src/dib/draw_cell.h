// Drawing one cell of a packed DIB unscaled at a point: the single StretchDIBits in which the cell paths end.
#pragma once

#include <cstdint>

#include "dib/cell_grid.h"
#include "qorvel32.h"

// Draws the cell that the grid selects with the given raster operation; false, with nothing drawn, when the grid
// has no cells (columns or rows of 0). The result of StretchDIBits is not examined.
bool DrawDibCell(HDC hdc, const BITMAPINFO* info, const void* bits, int x, int y, const CellGrid& grid, DWORD rop);

// As DrawDibCell, but the grid cuts a picture of width x height, which may have more rows than info gives GDI
// (a short file whose missing rows are left out of its header): cells or parts of cells in those rows are not
// drawn, and the destination keeps what it had there.
bool DrawDibCellOfSize(HDC hdc, const BITMAPINFO* info, const void* bits, int32_t width, int32_t height, int x,
                       int y, const CellGrid& grid, DWORD rop);

// The cell grid: which equal cell of a picture a caller's (columns, column, rows, row) selects.
#pragma once

#include <cstdint>

struct CellGrid {
  int32_t columns;
  int32_t column;
  int32_t rows;
  int32_t row;
};

// The source rectangle of a cell, in the picture's own coordinates: sourceY counts rows from the first stored row.
struct CellRectangle {
  int32_t cellWidth;
  int32_t cellHeight;
  int32_t sourceX;
  int32_t sourceY;
};

// Truncating divisions and 32-bit products; false (and nothing computed) for a grid that divides by zero or
// overflows the division (INT32_MIN / -1).
bool CellRect(int32_t width, int32_t height, const CellGrid& grid, CellRectangle* cell);

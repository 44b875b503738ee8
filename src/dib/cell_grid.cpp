// Cell arithmetic: neither column nor row is checked against the grid; the platform clips what lies outside.
#include "dib/cell_grid.h"

#include <limits>

namespace {

bool DividesSafely(int32_t dividend, int32_t divisor) {
  return divisor != 0 && !(dividend == std::numeric_limits<int32_t>::min() && divisor == -1);
}

// A 32-bit product that wraps as the machine's multiply does, without the undefined behaviour of signed overflow.
int32_t WrappingProduct(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) * b));
}

}  // namespace

bool CellRect(int32_t width, int32_t height, const CellGrid& grid, CellRectangle* cell) {
  if (!DividesSafely(width, grid.columns) || !DividesSafely(height, grid.rows)) return false;
  cell->cellWidth = width / grid.columns;
  cell->cellHeight = height / grid.rows;
  cell->sourceX = WrappingProduct(grid.column, cell->cellWidth);
  cell->sourceY = WrappingProduct(grid.row, cell->cellHeight);
  return true;
}

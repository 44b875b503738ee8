// The cell a grid selects: truncating divisions, 32-bit products, no comparison with the grid.
#include <climits>

#include <gtest/gtest.h>

#include "dib/cell_grid.h"

namespace {

// Feeds picture sizes and grids to CellRect and compares the four numbers it gives, then checks
// the grids it must refuse. A cell's size is the picture's size divided by the grid's counts, and
// its source corner is that size times the chosen column and row. Signs pass through, so a
// negative height gives a negative cell height.
TEST(CellRect, ComputesTheSourceRectangle) {
  struct Case {
    const char* name;
    int32_t width, height;
    // Columns, column, rows, row: {4, 2, 3, 0} on 100 x 60 gives cells of 25 x 20 and a source x
    // of 2 * 25 = 50.
    CellGrid grid;
    CellRectangle cell;
  } const cases[] = {
      {"sheet 128 x 32, cell 2 of 4", 128, 32, {4, 2, 1, 0}, {32, 32, 64, 0}},
      {"whole picture", 100, 60, {1, 0, 1, 0}, {100, 60, 0, 0}},
      {"100 x 60 in 4 x 3", 100, 60, {4, 2, 3, 0}, {25, 20, 50, 0}},
      {"remainder dropped", 100, 60, {3, 2, 1, 0}, {33, 60, 66, 0}},
      {"column beyond the grid", 100, 60, {4, 5, 1, 0}, {25, 60, 125, 0}},
      {"top-down in 3 rows", 100, -60, {1, 0, 3, 2}, {100, -20, 0, -40}},
      {"divisions truncate toward zero", -7, -7, {2, 1, 2, 1}, {-3, -3, -3, -3}},
      {"negative grid", 100, 60, {-4, 1, 1, 0}, {-25, 60, -25, 0}},
      {"products wrap at 32 bits", 0x40000000, 2, {1, 4, 1, 0}, {0x40000000, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellRectangle cell{};
    ASSERT_TRUE(CellRect(c.width, c.height, c.grid, &cell));
    EXPECT_EQ(cell.cellWidth, c.cell.cellWidth);
    EXPECT_EQ(cell.cellHeight, c.cell.cellHeight);
    EXPECT_EQ(cell.sourceX, c.cell.sourceX);
    EXPECT_EQ(cell.sourceY, c.cell.sourceY);
  }
}

// Besides zero counts, INT32_MIN / -1 must be refused: its result, 2^31, does not fit in 32 bits,
// and the division is undefined in C++.
TEST(CellRect, RefusesGridsThatCannotDivide) {
  struct Case {
    const char* name;
    int32_t width, height;
    CellGrid grid;
  } const cases[] = {
      {"no columns", 100, 60, {0, 0, 1, 0}},
      {"no rows", 100, 60, {1, 0, 0, 0}},
      {"most negative width by -1", INT32_MIN, 60, {-1, 0, 1, 0}},
      {"most negative height by -1", 100, INT32_MIN, {1, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellRectangle cell{};
    EXPECT_FALSE(CellRect(c.width, c.height, c.grid, &cell));
  }
}

}  // namespace

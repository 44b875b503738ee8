// Pixel-by-pixel expectations of drawn cells, naming the first pixel that differs.
#include "resource/expected_cell.h"

#include <string>

#include <gtest/gtest.h>

// Checks the whole canvas against one drawn cell, counting wrong pixels but describing just the
// first, so a bad drawing gives one failure.
void ExpectCanvasShows(const Canvas& canvas, UINT id, const ExpectedCell& cell, Background background) {
  int wrong = 0;
  std::string first;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const bool inside = x >= cell.left && x < cell.left + cell.width && y >= cell.top && y < cell.top + cell.height;
      const int column = cell.sourceX + x - cell.left;
      // A bottom-up cell with topStoredRow 31 and rowStep -1 shows stored row 29 two rows below
      // its top.
      const int stored = cell.topStoredRow + cell.rowStep * (y - cell.top);
      // The test of inside comes first, so the fixture is never asked for pixels beyond the cell.
      const bool shown =
          inside && (cell.transparentIndex < 0 || FixtureIndex(id, column, stored) != cell.transparentIndex);
      const COLORREF expected = shown ? FixtureColor(id, column, stored) : background(x, y);
      const COLORREF actual = canvas.Pixel(x, y);
      if (actual != expected && wrong++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorName(actual) + ", expected " +
                ColorName(expected);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << wrong << " pixels differ; first: " << first;
}

// Points and cell grids at the ends of the int range, through every BMP drawing route: no sum or product of them
// overflows (the sanitizer build aborts on one), each call reports the picture read, and the canvas shows what
// GDI draws of such a cell.
#include <climits>

#include <gtest/gtest.h>

#include "bmp/bmp_drawing.h"

namespace {

constexpr ShownPart kNothing = {0, 0, 0, 0, 0, 0};

struct Case {
  const char* name;
  bool topDown;
  int x, y;
  Grid grid;
  int result;
  ShownPart part;  // what of the 4 x 4 picture appears on the 6 x 6 canvas
};

const Case kCases[] = {
    {"at the near corner", false, INT_MIN, INT_MIN, kWhole, 1, kNothing},
    {"at the far corner", false, INT_MAX, INT_MAX, kWhole, 1, kNothing},
    {"one pixel in from the near side", false, -3, -3, kWhole, 1, {0, 0, 3, 3, 1, 1}},
    {"top-down at the far corner", true, INT_MAX - 1, INT_MAX - 1, kWhole, 1, kNothing},
    // Cell origins are 32-bit products that wrap: column INT_MAX of 4-pixel cells starts at -4, outside the
    // picture; column INT_MIN at 0.
    {"the last column", false, 0, 0, {1, INT_MAX, 1, 0}, 1, kNothing},
    {"the first column", false, 0, 0, {1, INT_MIN, 1, 0}, 1, {0, 0, 0, 0, 4, 4}},
    {"the last row", false, 0, 0, {1, 0, 1, INT_MAX}, 1, kNothing},
    {"the first row", false, 0, 0, {1, 0, 1, INT_MIN}, 1, {0, 0, 0, 0, 4, 4}},
    // A top-down band is placed in 64 bits: far rows lie beyond the picture and draw nothing.
    {"top-down, the last row", true, 0, 0, {1, 0, 1, INT_MAX}, 1, kNothing},
    {"top-down, the first row", true, 0, 0, {1, 0, 1, INT_MIN}, 1, kNothing},
    {"the most columns", false, 0, 0, {INT_MIN, 0, INT_MAX, 0}, 1, kNothing},
    {"the most columns, far off", false, INT_MAX, INT_MIN, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, 1, kNothing},
};

TEST(BmpExtremeCoordinates, EveryRouteDrawsWithoutOverflow) {
  const BmpPicture bottomUp = MakeRgbPicture("extreme", 24, 4, 4);
  const BmpPicture topDown = MakeRgbPicture("extreme-top-down", 24, 4, -4);
  for (const Case& c : kCases) {
    for (BmpRoute route : kAllRoutes) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << RouteName(route));
      const BmpPicture& picture = c.topDown ? topDown : bottomUp;
      Canvas canvas(6, 6, kBackground);
      EXPECT_EQ(DrawBmp(route, canvas.dc(), picture.bytes, "extreme.bmp", c.x, c.y, c.grid), c.result);
      ExpectCanvasShows(canvas, picture, c.part);
    }
  }
}

}  // namespace

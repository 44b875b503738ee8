// Drawing BMP test pictures by each route and comparing canvases pixel by pixel.
#include "bmp/bmp_drawing.h"

#include <gtest/gtest.h>

// Sends a picture's bytes through one of three exports and judges the canvas that results. DrawBmp
// passes the bytes from memory or by way of a temporary file; ExpectCanvasShows then works out the
// colour due at every canvas pixel and reports all differences as one failure with a map.
const char* RouteName(BmpRoute route) {
  switch (route) {
    case BmpRoute::kDrawFile: return "QBMP_DrawFile";
    case BmpRoute::kDrawFile32: return "QBMP_DrawFile32";
    case BmpRoute::kDrawMemFile: return "QBMP_DrawMemFile";
  }
  return "?";
}

int DrawBmp(BmpRoute route, HDC hdc, const std::vector<uint8_t>& bytes, const std::string& fileName, int x, int y,
            Grid grid) {
  if (route == BmpRoute::kDrawMemFile) {
    return QBMP_DrawMemFile(hdc, bytes.data(), x, y, grid.columns, grid.column, grid.rows, grid.row);
  }
  // A named local, so that it outlives the draw call that opens its path.
  const TempFile file(fileName, bytes);
  const std::string path = file.path();
  const auto draw = route == BmpRoute::kDrawFile ? QBMP_DrawFile : QBMP_DrawFile32;
  return draw(hdc, path.c_str(), x, y, grid.columns, grid.column, grid.rows, grid.row);
}

void ExpectCanvasShows(const Canvas& canvas, const BmpPicture& picture, const ShownPart& part) {
  int wrong = 0;
  std::string first;
  std::string drawn;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const int px = x - part.left + part.sourceX;
      const int py = y - part.top + part.sourceY;
      // The px and py limits keep Shown, which checks no bounds, inside the picture; a part of
      // zero size makes the whole canvas background.
      const bool inside = x >= part.left && x < part.left + part.width && y >= part.top &&
                          y < part.top + part.height && px >= 0 && px < picture.width && py >= 0 &&
                          py < picture.height;
      COLORREF expected = inside ? picture.Shown(px, py) : kBackground;
      if (expected == kUntouched) expected = kBackground;
      const COLORREF actual = canvas.Pixel(x, y);
      drawn += actual == expected ? (inside ? 'o' : '.') : 'X';
      // The count rises only on a mismatch, and the postfix increment lets just the first one, in
      // row order, fill the message.
      if (actual != expected && wrong++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorName(actual) + ", expected " +
                ColorName(expected);
      }
    }
    drawn += '\n';
  }
  EXPECT_EQ(wrong, 0) << wrong << " pixels differ; first: " << first << "\n(o right, . background, X wrong)\n"
                      << drawn;
}

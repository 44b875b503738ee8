// The three ways of drawing a BMP picture, and the check of a canvas against what a drawn cell must show.
#pragma once

#include <string>
#include <vector>

#include "bmp/bmp_builder.h"
#include "support/canvas.h"

constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);

// A route from bytes to the device context: a file through one of the drawing exports, or the memory image.
enum class BmpRoute { kDrawFile, kDrawFile32, kDrawMemFile };
inline constexpr BmpRoute kAllRoutes[] = {BmpRoute::kDrawFile, BmpRoute::kDrawFile32, BmpRoute::kDrawMemFile};
const char* RouteName(BmpRoute route);

struct Grid {
  int columns, column, rows, row;
};
inline constexpr Grid kWhole = {1, 0, 1, 0};

// Draws the bytes by the route (the file routes write them to `fileName` first); returns the export's result.
int DrawBmp(BmpRoute route, HDC hdc, const std::vector<uint8_t>& bytes, const std::string& fileName, int x, int y,
            Grid grid = kWhole);

// A rectangle of a picture as displayed (top row first) that must appear at (left, top) of the canvas; every
// other canvas pixel keeps the background, and so do pixels the picture leaves untouched.
struct ShownPart {
  int left, top;
  int sourceX, sourceY;
  int width, height;
};
void ExpectCanvasShows(const Canvas& canvas, const BmpPicture& picture, const ShownPart& part);


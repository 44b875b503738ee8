// Canvas sizes and what lands on them.
#include "canvas_size.h"

#include <algorithm>

namespace {

// Turns sizes and positions into the canvas side a drawing needs and into sentences for the user,
// where an empty string means there is nothing to report. The sums run in long long, so adding an
// int position to a picture side does not overflow. CanvasRefusal judges a size before the canvas
// exists; the two reason functions judge where a drawing falls.
std::string SizeText(long long width, long long height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Spans are half-open: one that ends at 0 or starts at limit does not overlap.
bool Overlaps(long long start, long long length, long long limit) { return start < limit && start + length > 0; }

}  // namespace

// A side of 100 at 20 needs 120; at -20 it still gets 100.
long long NeededSide(int at, long long side) { return std::max(1ll, std::max(at, 0) + side); }

std::string CanvasRefusal(long long width, long long height, bool chosen) {
  if (!chosen && (width > kCanvasLimit || height > kCanvasLimit)) {
    return "the drawing needs a canvas of " + SizeText(width, height) + ", larger than the " +
           std::to_string(kCanvasLimit) + " pixels a side the command makes; draw part of it with --canvas WxH " +
           "(and --at X,Y or --cell)";
  }
  // 16384 x 16384 passes the side limit but takes 1073741824 bytes, so it is refused here.
  if (width * height * 4 > kCanvasByteLimit) {
    return "a canvas of " + SizeText(width, height) + " takes " + std::to_string(width * height * 4 / 1000000) +
           " MB, more than the " + std::to_string(kCanvasByteLimit / 1000000) + " MB the command allows";
  }
  return "";
}

std::string EmptyCellReason(long long width, long long height, const int cell[4], int x, int y, int canvasWidth,
                            int canvasHeight) {
  const int columns = cell[0], column = cell[1], rows = cell[2], row = cell[3];
  if (columns <= 0 || rows <= 0) return "";
  // The division truncates: 100 pixels in 3 columns give cells of 33, so column 3 starts at 99,
  // still inside the picture, and column 4 at 132, outside it.
  const long long cellWidth = width / columns, cellHeight = height / rows;
  const std::string named = "cell " + std::to_string(columns) + "," + std::to_string(column) + "," +
                            std::to_string(rows) + "," + std::to_string(row);
  if (cellWidth == 0 || cellHeight == 0) {
    return named + " of the " + SizeText(width, height) + " picture is " + SizeText(cellWidth, cellHeight) +
           " pixels: nothing is drawn";
  }
  if (!Overlaps(column * cellWidth, cellWidth, width) || !Overlaps(row * cellHeight, cellHeight, height)) {
    return named + " lies outside the " + SizeText(width, height) + " picture: nothing is drawn";
  }
  if (!Overlaps(x, cellWidth, canvasWidth) || !Overlaps(y, cellHeight, canvasHeight)) {
    return "the " + SizeText(cellWidth, cellHeight) + " drawing at " + std::to_string(x) + "," + std::to_string(y) +
           " lies outside the " + SizeText(canvasWidth, canvasHeight) + " canvas: nothing lands on it";
  }
  return "";
}

std::string PartlyOutsideReason(long long width, long long height, int x, int y) {
  if (x >= 0 && y >= 0) return "";
  // A width of 100 at x -30 shows 70; when nothing is left, EmptyCellReason has the message.
  const long long shownWidth = std::max(0ll, width + std::min(x, 0));
  const long long shownHeight = std::max(0ll, height + std::min(y, 0));
  if (shownWidth == 0 || shownHeight == 0) return "";
  return "the " + SizeText(width, height) + " drawing at " + std::to_string(x) + "," + std::to_string(y) +
         " lies partly outside the canvas: " + SizeText(shownWidth, shownHeight) + " of it is drawn";
}

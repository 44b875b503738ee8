// QDIB_DrawPattern: a rectangle covered with unscaled tiles of a bitmap resource, each row of tiles starting 20
// pixels further into the picture than the row above, or light grey when the resource is missing.
//
// The tiles are those of a walk from the rectangle's top-left corner, row by row and left to right, but rows and
// columns of tiles that lie wholly outside the DC's clip box are stepped over by arithmetic, so that a repaint
// costs the tiles it can show and not the rectangle's size; every tile that reaches the clip box is still asked
// of RectVisible. All edges are 64-bit: a rectangle may reach from INT_MIN to INT_MAX.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

namespace {

constexpr int64_t kRowStagger = 20;

// Divisions rounding down and up, for a positive divisor.
int64_t FloorDiv(int64_t dividend, int64_t divisor) {
  const int64_t quotient = dividend / divisor;
  return (dividend % divisor != 0 && dividend < 0) ? quotient - 1 : quotient;
}
int64_t CeilDiv(int64_t dividend, int64_t divisor) { return -FloorDiv(-dividend, divisor); }

// A tile edge beyond the 32-bit range stands at its end: the clip box lies inside that range.
LONG ClampedEdge(int64_t edge) {
  return static_cast<LONG>(std::clamp<int64_t>(edge, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

struct Tiling {
  HDC hdc;
  const BITMAPINFO* info;
  const void* bits;
  int64_t width;   // of the picture and of every whole tile
  int64_t height;  // of every tile: the picture's height, counted positive for a top-down picture too
  RECT clip;       // the DC's clip box
};

// One tile whose left edge x lies below the rectangle's right edge (so x fits in 32 bits, as does y).
void DrawTile(const Tiling& tiling, int64_t x, int64_t y, int64_t tileWidth, int64_t sourceX) {
  const RECT tile{ClampedEdge(x), ClampedEdge(y), ClampedEdge(x + tileWidth), ClampedEdge(y + tiling.height)};
  if (!RectVisible(tiling.hdc, &tile)) return;
  const int width = static_cast<int>(tileWidth);
  const int height = static_cast<int>(tiling.height);
  StretchDIBits(tiling.hdc, static_cast<int>(x), static_cast<int>(y), width, height, static_cast<int>(sourceX), 0,
                width, height, tiling.bits, tiling.info, DIB_RGB_COLORS, SRCCOPY);
}

// The row of tiles at y from left to right, the first one starting rowShift columns into the picture.
void DrawTileRow(const Tiling& tiling, int64_t left, int64_t right, int64_t y, int64_t rowShift) {
  if (left >= right) return;
  const int64_t firstWidth = tiling.width - rowShift;
  if (left < tiling.clip.right && left + firstWidth > tiling.clip.left) DrawTile(tiling, left, y, firstWidth, rowShift);
  // Whole tiles m = 0, 1, ... start at after + m x width, as long as they start left of `right`.
  const int64_t after = left + firstWidth;
  const int64_t limit = std::min<int64_t>(right, tiling.clip.right);
  const int64_t first = std::max<int64_t>(0, FloorDiv(tiling.clip.left - after, tiling.width));
  const int64_t end = CeilDiv(limit - after, tiling.width);
  for (int64_t m = first; m < end; ++m) DrawTile(tiling, after + m * tiling.width, y, tiling.width, 0);
}

void DrawTiles(const Tiling& tiling, const RECT& rect) {
  const int64_t top = rect.top;
  // Rows k = 0, 1, ... start at top + k x height; the last is the first that reaches the bottom edge.
  const int64_t rows = CeilDiv(int64_t{rect.bottom} - top, tiling.height);
  const int64_t first = std::max<int64_t>(0, FloorDiv(tiling.clip.top - top, tiling.height));
  const int64_t end = std::min<int64_t>(rows, CeilDiv(tiling.clip.bottom - top, tiling.height));
  for (int64_t k = first; k < end; ++k) {
    const int64_t rowShift = kRowStagger * (k % tiling.width) % tiling.width;
    DrawTileRow(tiling, rect.left, rect.right, top + k * tiling.height, rowShift);
  }
}

}  // namespace

extern "C" int WINAPI QDIB_DrawPattern(HDC hdc, const RECT* rect, HINSTANCE module, UINT resourceId) {
  // No rectangle, nothing to cover (and nothing for FillRect either).
  if (rect == nullptr) return 0;
  BitmapResource resource;
  if (!LockBitmapResource(module, resourceId, &resource)) {
    // The stock brush is GDI's; it is not deleted.
    return FillRect(hdc, rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  }
  DibLayout header;
  ReadDibLayout(resource.dib, &header);  // the lookup took it
  Tiling tiling{hdc, reinterpret_cast<const BITMAPINFO*>(resource.dib), DibBits(resource.dib), header.width,
                std::llabs(int64_t{header.height}), RECT{}};
  // A picture without width or height tiles nothing; nor does a DC that shows nothing. (A height of 2^31, a
  // biHeight of INT_MIN, fits in a resource only with a width of 0.)
  if (tiling.width > 0 && tiling.height > 0 && tiling.height <= std::numeric_limits<int32_t>::max() &&
      rect->top < rect->bottom && GetClipBox(hdc, &tiling.clip) > NULLREGION)
    DrawTiles(tiling, *rect);
  UnlockBitmapResource(resource);
  return 1;
}

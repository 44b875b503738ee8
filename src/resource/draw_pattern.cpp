// QDIB_DrawPattern: a rectangle covered with unscaled tiles of a bitmap resource, each row of tiles starting 20
// pixels further into the picture than the row above, or light grey when the resource is missing.
//
// The tiles are those of a walk from the rectangle's top-left corner, row by row and left to right, but rows and
// columns of tiles that lie wholly outside a logical box around what the DC can show are stepped over by
// arithmetic, so that a repaint costs the tiles it can show and not the rectangle's size; every tile that reaches
// the box is still asked of RectVisible. All edges are 64-bit: a rectangle may reach from INT_MIN to INT_MAX.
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
  RECT clip;       // logical box outside which no tile can show (its edges in order)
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

int64_t Low3(int64_t a, int64_t b, int64_t c) { return std::min({a, b, c}); }
int64_t High3(int64_t a, int64_t b, int64_t c) { return std::max({a, b, c}); }

// Logical and device coordinates differ only by an offset, so the clip box is exact and in order.
bool IsTranslationOnly(HDC hdc) {
  XFORM world;
  return GetMapMode(hdc) == MM_TEXT && GetLayout(hdc) == 0 && GetWorldTransform(hdc, &world) &&
         world.eM11 == 1 && world.eM12 == 0 && world.eM21 == 0 && world.eM22 == 1 && world.eDx == 0 &&
         world.eDy == 0;
}

// The logical box that holds the top-left corner of every tile (of width 1 to `width`) that can show. GetClipBox
// answers in logical units with its corners as they map (a y-up or mirrored mapping gives them out of order), and
// under a world transform its two corners do not bound the visible area. So the device clip box is taken back
// from those corners, widened by the rounding of both conversions and by how far a tile reaches from its corner
// in device pixels, and its four corners are mapped to logical units and put in order.
bool VisibleTileBox(HDC hdc, int64_t width, int64_t height, RECT* box) {
  RECT clip;
  if (GetClipBox(hdc, &clip) <= NULLREGION) return false;
  if (IsTranslationOnly(hdc)) {
    *box = clip;
    return true;
  }
  POINT corners[2] = {{clip.left, clip.top}, {clip.right, clip.bottom}};
  // The origin, one logical unit along each axis, and the far corners of a tile of no width and of a whole one.
  POINT probes[5] = {{0, 0}, {1, 0}, {0, 1}, {0, static_cast<LONG>(height)},
                     {static_cast<LONG>(width), static_cast<LONG>(height)}};
  if (!LPtoDP(hdc, corners, 2) || !LPtoDP(hdc, probes, 5)) return false;
  const POINT& o = probes[0];
  const int64_t slackX = std::llabs(int64_t{probes[1].x} - o.x) + std::llabs(int64_t{probes[2].x} - o.x) + 2;
  const int64_t slackY = std::llabs(int64_t{probes[1].y} - o.y) + std::llabs(int64_t{probes[2].y} - o.y) + 2;
  const int64_t reachLowX = Low3(0, int64_t{probes[3].x} - o.x, int64_t{probes[4].x} - o.x);
  const int64_t reachHighX = High3(0, int64_t{probes[3].x} - o.x, int64_t{probes[4].x} - o.x);
  const int64_t reachLowY = Low3(0, int64_t{probes[3].y} - o.y, int64_t{probes[4].y} - o.y);
  const int64_t reachHighY = High3(0, int64_t{probes[3].y} - o.y, int64_t{probes[4].y} - o.y);
  // A tile at device corner p covers p to p + reach: it meets the clip box when p lies within it less the reach.
  const LONG left = ClampedEdge(std::min(corners[0].x, corners[1].x) - slackX - reachHighX);
  const LONG right = ClampedEdge(std::max(corners[0].x, corners[1].x) + slackX - reachLowX);
  const LONG top = ClampedEdge(std::min(corners[0].y, corners[1].y) - slackY - reachHighY);
  const LONG bottom = ClampedEdge(std::max(corners[0].y, corners[1].y) + slackY - reachLowY);
  POINT area[4] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  if (!DPtoLP(hdc, area, 4)) return false;
  // One logical unit more on each side for DPtoLP's rounding; the right and bottom edges are exclusive.
  *box = RECT{ClampedEdge(int64_t{std::min({area[0].x, area[1].x, area[2].x, area[3].x})} - 1),
              ClampedEdge(int64_t{std::min({area[0].y, area[1].y, area[2].y, area[3].y})} - 1),
              ClampedEdge(int64_t{std::max({area[0].x, area[1].x, area[2].x, area[3].x})} + 2),
              ClampedEdge(int64_t{std::max({area[0].y, area[1].y, area[2].y, area[3].y})} + 2)};
  return true;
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
      rect->top < rect->bottom && VisibleTileBox(hdc, tiling.width, tiling.height, &tiling.clip))
    DrawTiles(tiling, *rect);
  UnlockBitmapResource(resource);
  return 1;
}

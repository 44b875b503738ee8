// The logical-to-device map of a DC and its inverse, with the rounding and edge rules Wine applies to points,
// placements, fills and clipping rectangles.
#include "gdi/mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "gdi/dc.h"
#include "diagnostics.h"

namespace qp {

namespace {

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  // The defaults are the identity map.
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The width that a right-to-left layout mirrors in: the DC's surface, or the screen.
int MirrorWidth(const Dc& dc) {
  if (dc.screen) return DiagScreenWidth();
  const Surface* surface = DcSurface(dc);
  return surface ? surface->width : 0;
}

// Builds the whole logical-to-device map: the world transform first, then window to viewport, then
// the mirroring. LogicalToDevice and DeviceToLogical both start from it, so they stay inverses of
// each other apart from rounding.
Affine DeviceMap(const Dc& dc) {
  const DcMapping& m = dc.mapping;
  const double sx = static_cast<double>(m.viewportExt.cx) / m.windowExt.cx;
  const double sy = static_cast<double>(m.viewportExt.cy) / m.windowExt.cy;
  const XFORM& w = m.world;
  // Mirrored, the window origin counts the other way along x (as measured: it moves the drawing right).
  const bool mirrored = (m.layout & LAYOUT_RTL) != 0;
  const double windowX = mirrored ? -static_cast<double>(m.windowOrg.x) : static_cast<double>(m.windowOrg.x);
  // With an identity world, window extent 100, viewport extent 200, window origin 10 and viewport
  // origin 5, the scale is 2 and e = (0 - 10) * 2 + 5 = -15. Logical x = 10 then lands on 20 - 15
  // = 5, the viewport origin.
  Affine map{w.eM11 * sx,
             w.eM12 * sy,
             w.eM21 * sx,
             w.eM22 * sy,
             (w.eDx - windowX) * sx + m.viewportOrg.x,
             (w.eDy - m.windowOrg.y) * sy + m.viewportOrg.y};
  if (mirrored) {
    // Replaces x' by width - 1 - x', which swaps the first and last pixel columns: on a surface
    // 100 wide, 0 becomes 99 and 99 becomes 0.
    map.a = -map.a;
    map.c = -map.c;
    map.e = (MirrorWidth(dc) - 1) - map.e;
  }
  return map;
}

LONG Round(double value) {
  // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::lround would
  // give -3. The clamp comes before the cast because converting an out-of-range double to an
  // integer is undefined.
  const double rounded = std::floor(value + 0.5);
  return static_cast<LONG>(std::clamp(rounded, static_cast<double>(std::numeric_limits<LONG>::min()),
                                      static_cast<double>(std::numeric_limits<LONG>::max())));
}

LONG ClampedSum(int64_t a, int64_t b) {
  return static_cast<LONG>(std::clamp<int64_t>(a + b, std::numeric_limits<LONG>::min(),
                                               std::numeric_limits<LONG>::max()));
}

// One axis of a fill: [near, far) as mapped, turned round as Wine turns a negative extent.
void FillSpan(LONG nearEdge, LONG farEdge, LONG* low, LONG* high) {
  // A reversed span keeps its near pixel and leaves out its far one: from 10 to 4 it covers pixels
  // 10 down to 5, which is [5, 11).
  if (farEdge >= nearEdge) {
    *low = nearEdge;
    *high = farEdge;
  } else {
    *low = ClampedSum(farEdge, 1);
    *high = ClampedSum(nearEdge, 1);
  }
}

bool IsRightToLeft(const Dc& dc) { return (dc.mapping.layout & LAYOUT_RTL) != 0; }

int MillimetresToUnits(int millimetres, double unitsPerMillimetre) {
  return static_cast<int>(std::lround(millimetres * unitsPerMillimetre));
}

}  // namespace

// Tells callers whether they can skip the mapping. Equal extents scale by 1 whatever their size,
// so they are compared with each other and not with 1. Origins that cancel out still count as
// mapping, which costs only the arithmetic.
bool MapsCoordinates(const Dc& dc) {
  const DcMapping& m = dc.mapping;
  const XFORM& w = m.world;
  return m.layout & LAYOUT_RTL || m.windowOrg.x != 0 || m.windowOrg.y != 0 || m.viewportOrg.x != 0 ||
         m.viewportOrg.y != 0 || m.windowExt.cx != m.viewportExt.cx || m.windowExt.cy != m.viewportExt.cy ||
         w.eM11 != 1 || w.eM12 != 0 || w.eM21 != 0 || w.eM22 != 1 || w.eDx != 0 || w.eDy != 0;
}

// Takes 96 pixels to an inch of 25.4 mm: 1920 pixels make 508 mm.
int ScreenMillimetres(int pixels) { return static_cast<int>(std::lround(pixels * 25.4 / 96)); }

void MappingSetMode(DcMapping& mapping, int mode) {
  const int width = ScreenMillimetres(DiagScreenWidth()), height = ScreenMillimetres(DiagScreenHeight());
  double unitsPerMillimetre = 0;
  switch (mode) {
    case MM_TEXT:
      mapping.windowExt = SIZE{1, 1};
      mapping.viewportExt = SIZE{1, 1};
      break;
    case MM_LOMETRIC:
    case MM_ISOTROPIC: unitsPerMillimetre = 10; break;
    case MM_HIMETRIC: unitsPerMillimetre = 100; break;
    case MM_LOENGLISH: unitsPerMillimetre = 100 / 25.4; break;
    case MM_HIENGLISH: unitsPerMillimetre = 1000 / 25.4; break;
    case MM_TWIPS: unitsPerMillimetre = 1440 / 25.4; break;
    default: break;  // MM_ANISOTROPIC keeps the extents it finds
  }
  // Zero means that the switch has already set the extents or that they are to be kept.
  if (unitsPerMillimetre != 0) {
    // On a screen 1920 pixels wide, MM_LOMETRIC gets a window extent of 508 * 10 = 5080 against a
    // viewport extent of 1920, so one unit is a tenth of a millimetre. The negative viewport
    // height makes y grow upwards.
    mapping.windowExt = SIZE{MillimetresToUnits(width, unitsPerMillimetre), MillimetresToUnits(height, unitsPerMillimetre)};
    mapping.viewportExt = SIZE{DiagScreenWidth(), -DiagScreenHeight()};
  }
  mapping.mapMode = mode;
}

void MappingAdjustIsotropic(DcMapping& m) {
  if (m.mapMode != MM_ISOTROPIC) return;
  // Millimetres per logical unit along each axis; the larger one is brought down to the smaller.
  const double xSize = std::fabs(static_cast<double>(m.viewportExt.cx)) * ScreenMillimetres(DiagScreenWidth()) /
                       (static_cast<double>(DiagScreenWidth()) * std::fabs(static_cast<double>(m.windowExt.cx)));
  const double ySize = std::fabs(static_cast<double>(m.viewportExt.cy)) * ScreenMillimetres(DiagScreenHeight()) /
                       (static_cast<double>(DiagScreenHeight()) * std::fabs(static_cast<double>(m.windowExt.cy)));
  // On a 1920 by 1080 screen with window extents of 100 by 100 and viewport extents of 200 by 100,
  // xSize is about 0.529 and ySize about 0.265, so cx shrinks from 200 to 100. The sizes are
  // absolute values, so an extent keeps its sign and the axis its direction.
  if (xSize > ySize)
    m.viewportExt.cx = static_cast<LONG>(std::lround(m.viewportExt.cx * ySize / xSize));
  else if (ySize > xSize)
    m.viewportExt.cy = static_cast<LONG>(std::lround(m.viewportExt.cy * xSize / ySize));
}

POINT LogicalToDevice(const Dc& dc, int64_t x, int64_t y) {
  const Affine m = DeviceMap(dc);
  const double fx = static_cast<double>(x), fy = static_cast<double>(y);
  return POINT{Round(m.a * fx + m.c * fy + m.e), Round(m.b * fx + m.d * fy + m.f)};
}

// Inverts the 2 by 2 part after taking off the translation. With a = d = 2, b = c = 0 and e = -15,
// device x = 5 gives dx = 20 and 2 * 20 / 4 = 10. On failure the output is left untouched.
bool DeviceToLogical(const Dc& dc, int64_t x, int64_t y, POINT* out) {
  const Affine m = DeviceMap(dc);
  const double determinant = m.a * m.d - m.b * m.c;
  if (determinant == 0 || !std::isfinite(determinant)) return false;
  const double dx = static_cast<double>(x) - m.e, dy = static_cast<double>(y) - m.f;
  *out = POINT{Round((m.d * dx - m.c * dy) / determinant), Round((m.a * dy - m.b * dx) / determinant)};
  return true;
}

void MapPlacement(const Dc& dc, int* x, int* y, int* width, int* height) {
  const POINT origin = LogicalToDevice(dc, *x, *y);
  // Both corners are mapped and rounded, and the size is their difference, so neighbours still
  // meet: at a scale of 1.5, [1, 2) becomes [2, 3) and [2, 3) becomes [3, 5). The sums are 64-bit
  // because position plus size can overflow an int. A mapping that turns an axis round gives a
  // negative size.
  const POINT corner = LogicalToDevice(dc, int64_t{*x} + *width, int64_t{*y} + *height);
  *x = origin.x;
  *y = origin.y;
  *width = ClampedSum(corner.x, -int64_t{origin.x});
  *height = ClampedSum(corner.y, -int64_t{origin.y});
}

RECT MapFilledRect(const Dc& dc, const RECT& rect) {
  const POINT nearCorner = LogicalToDevice(dc, rect.left, rect.top);
  const POINT farCorner = LogicalToDevice(dc, rect.right, rect.bottom);
  RECT out;
  FillSpan(nearCorner.x, farCorner.x, &out.left, &out.right);
  FillSpan(nearCorner.y, farCorner.y, &out.top, &out.bottom);
  return out;
}

RECT MapRectCorners(const Dc& dc, const RECT& rect) {
  const POINT a = LogicalToDevice(dc, rect.left, rect.top);
  const POINT b = LogicalToDevice(dc, rect.right, rect.bottom);
  // Sorting the corners gives an ordered rectangle even where the mapping turns an axis round.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT MapClipRect(const Dc& dc, int left, int top, int right, int bottom) {
  RECT out = MapRectCorners(dc, RECT{left, top, right, bottom});
  // Mirroring maps edges as if they were pixels, which puts the span one column too far left. On a
  // surface 100 wide, [10, 20) has its edges at 89 and 79, but its pixels 10 to 19 land on 89 to
  // 80, so [79, 89) must become [80, 90).
  if (IsRightToLeft(dc)) {
    out.left = ClampedSum(out.left, 1);
    out.right = ClampedSum(out.right, 1);
  }
  return out;
}

RECT ClipBoxToLogical(const Dc& dc, const RECT& device) {
  // Mirrored, the box's left edge is where its right-most pixel column maps, and the other way round.
  const bool mirrored = IsRightToLeft(dc);
  // Undoes the shift of MapClipRect: on a surface 100 wide, the device box [80, 90) is read at 89
  // and 79, which map back to 10 and 20.
  const int64_t fromLeft = mirrored ? int64_t{device.right} - 1 : device.left;
  const int64_t fromRight = mirrored ? int64_t{device.left} - 1 : device.right;
  POINT a{}, b{};
  if (!DeviceToLogical(dc, fromLeft, device.top, &a) || !DeviceToLogical(dc, fromRight, device.bottom, &b))
    return RECT{0, 0, 0, 0};
  // The corners are not sorted: where an axis runs the other way, as y does in MM_LOMETRIC, top
  // comes out greater than bottom.
  return RECT{a.x, a.y, b.x, b.y};
}

}  // namespace qp

// The Win32 GDI entry points of coordinate spaces: mapping modes, window and viewport, world transform, layout,
// and the conversions between logical and device points.
#include <cmath>

#include "gdi/dc.h"
#include "diagnostics.h"
#include "gdi/gdi_entry.h"
#include "gdi/gdi_objects.h"
#include "gdi/mapping.h"

using namespace qp;

namespace {

// MM_TEXT counts as fixed too, so SetExtent changes extents only in MM_ISOTROPIC and
// MM_ANISOTROPIC.
bool IsFixedMode(int mode) { return mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC; }

// a applied first, then b.
XFORM Compose(const XFORM& a, const XFORM& b) {
  // Points are row vectors: x' = x * eM11 + y * eM21 + eDx, so the order of the arguments matters.
  // Scaling by 2 and then moving by 10 gives eDx = 10 and takes x = 3 to 16; moving first gives
  // eDx = 10 * 2 = 20 and takes it to 26.
  return XFORM{a.eM11 * b.eM11 + a.eM12 * b.eM21,         a.eM11 * b.eM12 + a.eM12 * b.eM22,
               a.eM21 * b.eM11 + a.eM22 * b.eM21,         a.eM21 * b.eM12 + a.eM22 * b.eM22,
               a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx,   a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
}

// Wine refuses a transform that cannot be inverted.
bool Invertible(const XFORM& x) {
  // The float members are widened first, so the products of finite values cannot overflow.
  const double determinant = double{x.eM11} * x.eM22 - double{x.eM12} * x.eM21;
  // A NaN compares unequal to 0, so the finiteness test is what turns it away, along with
  // infinities.
  return determinant != 0 && std::isfinite(determinant);
}

// The pointer to member picks the window or the viewport origin, so both pairs of entry points
// share one body. The old value is copied out before the new one is stored, under a single hold of
// the DC's lock, so no other thread's change falls between them.
BOOL SetOrigin(HDC hdc, POINT DcMapping::*field, int x, int y, LPPOINT previous) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->mapping.*field;
  dc->mapping.*field = POINT{x, y};
  return TRUE;
}

BOOL GetOrigin(HDC hdc, POINT DcMapping::*field, LPPOINT origin) {
  DcLock dc(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->mapping.*field;
  return TRUE;
}

// Shared by the window and viewport extents. The previous extent is reported before the checks, so
// a caller gets it even when the mode is fixed or the new extent is refused.
BOOL SetExtent(HDC hdc, SIZE DcMapping::*field, int x, int y, LPSIZE previous) {
  DcLock dc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->mapping.*field;
  // A fixed mode keeps its extents: the call is accepted and changes nothing.
  if (IsFixedMode(dc->mapping.mapMode)) return TRUE;
  // DeviceMap and MappingAdjustIsotropic divide by the window extent, so a zero must not be
  // stored.
  if (x == 0 || y == 0) return FALSE;
  dc->mapping.*field = SIZE{x, y};
  // In MM_ISOTROPIC a change of either extent can unbalance the two axes, so the viewport extent
  // is refitted after each one.
  MappingAdjustIsotropic(dc->mapping);
  return TRUE;
}

BOOL GetExtent(HDC hdc, SIZE DcMapping::*field, LPSIZE extent) {
  DcLock dc(hdc);
  if (!dc || !extent) return FALSE;
  *extent = dc->mapping.*field;
  return TRUE;
}

// Converts the points in place under one hold of the DC's lock, so all of them go through the same
// mapping. A count of zero or less succeeds without touching the array, which may then be null.
template <typename Convert>
BOOL ConvertPoints(HDC hdc, LPPOINT points, int count, Convert convert) {
  DcLock dc(hdc);
  if (!dc || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i)
    if (!convert(*dc, points[i])) return FALSE;
  return TRUE;
}

}  // namespace

// Each entry point holds the DC's lock while it reads or changes the DC, and ends in a catch-all that answers with
// its failure result, as the other entry points do.
extern "C" {

int WINAPI SetMapMode(HDC hdc, int mode) try {
  DiagTrace("SetMapMode", {Arg(hdc), mode});
  DcLock dc(hdc);
  // The range test relies on the mapping modes being consecutive numbers from MM_TEXT to
  // MM_ANISOTROPIC. They start at 1, which leaves 0 free to mean failure.
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int previous = dc->mapping.mapMode;
  MappingSetMode(dc->mapping, mode);
  return previous;
} catch (...) {
  return 0;
}

int WINAPI GetMapMode(HDC hdc) try {
  DcLock dc(hdc);
  return dc ? dc->mapping.mapMode : 0;
} catch (...) {
  return 0;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) try {
  DiagTrace("SetWindowOrgEx", {Arg(hdc), x, y});
  return SetOrigin(hdc, &DcMapping::windowOrg, x, y, previous);
} catch (...) {
  return FALSE;
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT origin) try {
  return GetOrigin(hdc, &DcMapping::windowOrg, origin);
} catch (...) {
  return FALSE;
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) try {
  DiagTrace("SetViewportOrgEx", {Arg(hdc), x, y});
  return SetOrigin(hdc, &DcMapping::viewportOrg, x, y, previous);
} catch (...) {
  return FALSE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin) try {
  return GetOrigin(hdc, &DcMapping::viewportOrg, origin);
} catch (...) {
  return FALSE;
}

BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous) try {
  DiagTrace("SetWindowExtEx", {Arg(hdc), x, y});
  return SetExtent(hdc, &DcMapping::windowExt, x, y, previous);
} catch (...) {
  return FALSE;
}

BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE extent) try {
  return GetExtent(hdc, &DcMapping::windowExt, extent);
} catch (...) {
  return FALSE;
}

// In MM_ISOTROPIC the extent stored can be smaller on one axis than the one passed in, because
// MappingAdjustIsotropic shrinks the viewport and leaves the window extent alone. GetViewportExtEx
// returns the fitted value.
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous) try {
  DiagTrace("SetViewportExtEx", {Arg(hdc), x, y});
  return SetExtent(hdc, &DcMapping::viewportExt, x, y, previous);
} catch (...) {
  return FALSE;
}

BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE extent) try {
  return GetExtent(hdc, &DcMapping::viewportExt, extent);
} catch (...) {
  return FALSE;
}

int WINAPI SetGraphicsMode(HDC hdc, int mode) try {
  DiagTrace("SetGraphicsMode", {Arg(hdc), mode});
  DcLock dc(hdc);
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  const int previous = dc->mapping.graphicsMode;
  // The world transform stays, and keeps applying, in the compatible mode: only setting it needs the advanced one.
  dc->mapping.graphicsMode = mode;
  return previous;
} catch (...) {
  return 0;
}

int WINAPI GetGraphicsMode(HDC hdc) try {
  DcLock dc(hdc);
  return dc ? dc->mapping.graphicsMode : 0;
} catch (...) {
  return 0;
}

BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* transform) try {
  DiagTrace("SetWorldTransform", {Arg(hdc), Arg(transform)});
  DcLock dc(hdc);
  // The matrix is checked before it is stored, so a refused call leaves the old world transform in
  // force.
  if (!dc || !transform || dc->mapping.graphicsMode != GM_ADVANCED || !Invertible(*transform)) return FALSE;
  dc->mapping.world = *transform;
  return TRUE;
} catch (...) {
  return FALSE;
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM transform) try {
  DcLock dc(hdc);
  if (!dc || !transform) return FALSE;
  *transform = dc->mapping.world;
  return TRUE;
} catch (...) {
  return FALSE;
}

BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* transform, DWORD mode) try {
  DiagTrace("ModifyWorldTransform", {Arg(hdc), Arg(transform), static_cast<int64_t>(mode)});
  DcLock dc(hdc);
  if (!dc || dc->mapping.graphicsMode != GM_ADVANCED) return FALSE;
  XFORM result;
  switch (mode) {
    // The identity needs no matrix, so a null transform is accepted here and refused only by the
    // two multiplying modes.
    case MWT_IDENTITY: result = XFORM{1, 0, 0, 1, 0, 0}; break;
    case MWT_LEFTMULTIPLY:
      if (!transform) return FALSE;
      // The given matrix acts before the current one. With a world that moves x by 10, a scaling
      // by 2 takes x = 3 to 6 and then to 16; multiplied from the right it would give 13 and then
      // 26.
      result = Compose(*transform, dc->mapping.world);
      break;
    case MWT_RIGHTMULTIPLY:
      if (!transform) return FALSE;
      result = Compose(dc->mapping.world, *transform);
      break;
    default: return FALSE;
  }
  // Testing the product is enough: it is singular when the given matrix is. The result is built
  // apart from the DC so that a refusal changes nothing.
  if (!Invertible(result)) return FALSE;
  dc->mapping.world = result;
  return TRUE;
} catch (...) {
  return FALSE;
}

DWORD WINAPI SetLayout(HDC hdc, DWORD layout) try {
  DiagTrace("SetLayout", {Arg(hdc), static_cast<int64_t>(layout)});
  DcLock dc(hdc);
  // Zero is a valid layout, so failure needs GDI_ERROR instead.
  if (!dc) return GDI_ERROR;
  const DWORD previous = dc->mapping.layout;
  dc->mapping.layout = layout;
  // A mirrored DC is no longer in a fixed mode: its extents can be set.
  if (layout & LAYOUT_RTL) dc->mapping.mapMode = MM_ANISOTROPIC;
  // The mode is set directly and the extents stay as they were. Taking LAYOUT_RTL away later does
  // not bring the earlier mapping mode back.
  return previous;
} catch (...) {
  return GDI_ERROR;
}

DWORD WINAPI GetLayout(HDC hdc) try {
  DcLock dc(hdc);
  return dc ? dc->mapping.layout : GDI_ERROR;
} catch (...) {
  return GDI_ERROR;
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count) try {
  return ConvertPoints(hdc, points, count, [](const Dc& dc, POINT& point) {
    point = LogicalToDevice(dc, point.x, point.y);
    return true;
  });
} catch (...) {
  return FALSE;
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count) try {
  // The point is both input and output; this works because its coordinates are passed by value.
  // Whether the inverse exists depends on the DC's mapping and not on the point, so a failure
  // comes at the first point, before any has changed.
  return ConvertPoints(hdc, points, count,
                       [](const Dc& dc, POINT& point) { return DeviceToLogical(dc, point.x, point.y, &point); });
} catch (...) {
  return FALSE;
}

}  // extern "C"

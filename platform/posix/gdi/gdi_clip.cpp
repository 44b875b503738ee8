// The Win32 GDI entry points of clipping: rectangular regions, a DC's clipping region and what it leaves visible.
#include "raster/blit.h"
#include "gdi/dc.h"
#include "diagnostics.h"
#include "gdi/gdi_entry.h"
#include "gdi/gdi_objects.h"
#include "gdi/mapping.h"
#include "gdi/region.h"

using namespace qp;

// Each entry point takes the locks of what it touches and ends in a catch-all that answers with its failure result
// (see gdi_entry.h).
extern "C" {

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom) try {
  return RegionCreate(NormalizedRect(left, top, right, bottom));
} catch (...) {
  return nullptr;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN region) try {
  DcLock dc(hdc);
  if (!dc) return ERROR;
  if (!region) {
    dc->hasClip = false;
    return SIMPLEREGION;
  }
  std::shared_ptr<const Region> object = RegionFromHandle(region);
  if (!object) return ERROR;
  dc->hasClip = true;
  dc->clip = object->rect;
  return RegionType(dc->clip);
} catch (...) {
  return ERROR;
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) try {
  DcLock dc(hdc);
  if (!dc) return ERROR;
  if (MapsCoordinates(*dc)) {
    const RECT device = MapClipRect(*dc, left, top, right, bottom);
    left = device.left;
    top = device.top;
    right = device.right;
    bottom = device.bottom;
  }
  const RECT rect = NormalizedRect(left, top, right, bottom);
  if (!dc->hasClip) {
    // The DC's first clipping region: GDI answers SIMPLEREGION for any rectangle, an empty one included.
    dc->hasClip = true;
    dc->clip = rect;
    return SIMPLEREGION;
  }
  IntersectRects(&dc->clip, dc->clip, rect);
  return RegionType(dc->clip);
} catch (...) {
  return ERROR;
}

BOOL WINAPI RectVisible(HDC hdc, const RECT* rect) try {
  if (rect) {
    DiagTrace("RectVisible", {Arg(hdc), Arg(rect), rect->left, rect->top, rect->right, rect->bottom});
  } else {
    DiagTrace("RectVisible", {Arg(hdc), Arg(rect)});
  }
  DcLock dc(hdc);
  if (!dc || !rect) return FALSE;
  RECT device;
  if (MapsCoordinates(*dc)) {
    device = MapRectCorners(*dc, *rect);
    rect = &device;
  }
  RECT inside;
  return IntersectRects(&inside, NormalizedRect(rect->left, rect->top, rect->right, rect->bottom),
                        DcVisibleRect(*dc))
             ? TRUE
             : FALSE;
} catch (...) {
  return FALSE;
}

int WINAPI GetClipBox(HDC hdc, LPRECT rect) try {
  DcLock dc(hdc);
  if (!dc || !rect) return ERROR;
  const RECT device = DcClipBox(*dc);
  // The region's kind is that of the device box: a mapped box may come back with its corners in any order.
  *rect = MapsCoordinates(*dc) ? ClipBoxToLogical(*dc, device) : device;
  return RegionType(device);
} catch (...) {
  return ERROR;
}

}  // extern "C"

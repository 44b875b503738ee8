// Coordinate spaces of a DC: world transform, window-to-viewport mapping and right-to-left layout, composed into
// one affine map from logical to device coordinates, and how each kind of entry point applies it.
#pragma once

#include <cstdint>

#include "qorvel_win32.h"

namespace qp {

struct Dc;

struct DcMapping {
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  SIZE windowExt{1, 1};
  POINT viewportOrg{0, 0};
  SIZE viewportExt{1, 1};
  int graphicsMode = GM_COMPATIBLE;
  XFORM world{1, 0, 0, 1, 0, 0};
  DWORD layout = 0;
};

// True when logical coordinates are device coordinates: the entry points then take their arguments as they are.
bool MapsCoordinates(const Dc& dc);

// Mapping-mode changes, as SetMapMode and the extent setters make them (the extents of a fixed mode follow the
// screen's size in millimetres; an isotropic mapping narrows one viewport extent to keep units square).
void MappingSetMode(DcMapping& mapping, int mode);
void MappingAdjustIsotropic(DcMapping& mapping);

// The screen's size in millimetres, as GetDeviceCaps reports HORZSIZE and VERTSIZE.
int ScreenMillimetres(int pixels);

// One logical point in device pixels (rounded to the nearest, halves up; cut to the int range).
POINT LogicalToDevice(const Dc& dc, int64_t x, int64_t y);

// One device point in logical units; false when the mapping cannot be inverted.
bool DeviceToLogical(const Dc& dc, int64_t x, int64_t y, POINT* out);

// A drawing's origin and signed extents (StretchDIBits' destination) in device pixels: its two corners mapped,
// the extent negative where the mapping turns an axis round.
void MapPlacement(const Dc& dc, int* x, int* y, int* width, int* height);

// A filled rectangle (FillRect) in device pixels: an axis the mapping turns round covers [far + 1, near + 1).
RECT MapFilledRect(const Dc& dc, const RECT& rect);

// A rectangle's two corners mapped and put in order (RectVisible).
RECT MapRectCorners(const Dc& dc, const RECT& rect);

// A clipping rectangle (IntersectClipRect) in device pixels: corners mapped and put in order, then a right-to-left
// layout mirrors it as a rectangle ([w - right, w - left)), one pixel right of where its mirrored corners fall.
RECT MapClipRect(const Dc& dc, int left, int top, int right, int bottom);

// GetClipBox's answer for a device clip box: its corners mapped back as they come (not put in order), the
// mirroring of a right-to-left layout undone as a rectangle.
RECT ClipBoxToLogical(const Dc& dc, const RECT& device);

}  // namespace qp

// Clipping regions behind HRGN handles. Regions here are made only by CreateRectRgn and intersected only with
// rectangles, so one rectangle describes each of them exactly.
#pragma once

#include <memory>

#include "qorvel_win32.h"

namespace qp {

struct Region {
  RECT rect{};  // normalised; (0, 0, 0, 0) when empty; never changes once made
};

// The region behind a live handle, or null; valid for as long as the reference is held.
std::shared_ptr<const Region> RegionFromHandle(HRGN handle);

// A rectangle with its corners put in order (as CreateRectRgn and IntersectClipRect take them).
RECT NormalizedRect(int left, int top, int right, int bottom);

// NULLREGION for an empty rectangle, SIMPLEREGION otherwise.
int RegionType(const RECT& rect);

HRGN RegionCreate(const RECT& rect);
bool RegionDestroy(HRGN handle);

}  // namespace qp

// Region objects: one normalised rectangle each.
#include "gdi/region.h"

#include <algorithm>

#include "diagnostics.h"
#include "kernel/handles.h"

namespace qp {

std::shared_ptr<const Region> RegionFromHandle(HRGN handle) { return HandleGet<const Region>(handle, HandleKind::Region); }

// Corners (9, 8, 3, 2) become (3, 2, 9, 8); (5, 2, 5, 9) has no width and collapses to all zeros,
// so every empty result looks the same.
RECT NormalizedRect(int left, int top, int right, int bottom) {
  RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (rect.left == rect.right || rect.top == rect.bottom) rect = RECT{0, 0, 0, 0};
  return rect;
}

int RegionType(const RECT& rect) {
  return (rect.left < rect.right && rect.top < rect.bottom) ? SIMPLEREGION : NULLREGION;
}

HRGN RegionCreate(const RECT& rect) {
  if (!DiagAcquire(QDIAG_REGION)) return nullptr;
  std::shared_ptr<Region> region = NewObject<Region>();
  if (region) region->rect = rect;  // set before the handle lets any other thread see it
  HRGN handle = region ? static_cast<HRGN>(HandleNew(HandleKind::Region, region)) : nullptr;
  // Undoes the acquisition when the object or its handle could not be made.
  if (!handle) DiagRelease(QDIAG_REGION);
  return handle;
}

bool RegionDestroy(HRGN handle) {
  // Only the call that really removes the handle counts the release, so a second delete changes
  // nothing.
  if (!HandleRelease(handle, HandleKind::Region)) return false;
  DiagRelease(QDIAG_REGION);
  return true;
}

}  // namespace qp

// Region objects: one normalised rectangle each.
#include "region.h"

#include <algorithm>

#include "diagnostics.h"
#include "handles.h"

namespace qp {

Region* RegionFromHandle(HRGN handle) { return static_cast<Region*>(HandleObject(handle, HandleKind::Region)); }

RECT NormalizedRect(int left, int top, int right, int bottom) {
  RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  // A rectangle without width or height, such as 5, 2, 5, 9, becomes all zeros whatever its
  // position was.
  if (rect.left == rect.right || rect.top == rect.bottom) rect = RECT{0, 0, 0, 0};
  return rect;
}

int RegionType(const RECT& rect) {
  return (rect.left < rect.right && rect.top < rect.bottom) ? SIMPLEREGION : NULLREGION;
}

HRGN RegionCreate(const RECT& rect) {
  // Asked before anything is allocated, so a refusal leaves nothing to undo; RegionDestroy makes
  // the matching DiagRelease.
  if (!DiagAcquire(QDIAG_REGION)) return nullptr;
  Region* region = new Region;
  region->rect = rect;
  return static_cast<HRGN>(HandleNew(HandleKind::Region, region));
}

bool RegionDestroy(HRGN handle) {
  Region* region = static_cast<Region*>(HandleRelease(handle, HandleKind::Region));
  // A null result ends here, before the delete and DiagRelease, so the diagnostic count stays as
  // it was.
  if (!region) return false;
  delete region;
  DiagRelease(QDIAG_REGION);
  return true;
}

}  // namespace qp

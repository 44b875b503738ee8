// DC objects: creation with their default objects, what they draw on, and their visible part.
#include "gdi/dc.h"

#include <algorithm>

#include "raster/blit.h"
#include "diagnostics.h"
#include "gdi/gdi_objects.h"
#include "kernel/handles.h"
#include "gdi/palette.h"
#include "gdi/region.h"

namespace qp {

// Turns HDC handles into locked Dc objects and answers what a locked DC can draw on. Entry points
// hold a DcLock, or two through LockDcPair, and pass its Dc to the helpers below, which don't lock
// it themselves. DcDestroy sets the deleted flag under that lock, so a thread that had already
// looked the handle up and was waiting sees the flag once it gets the mutex, and its DcLock ends
// up null.
DcLock::DcLock(HDC handle) : dc_(HandleGet<Dc>(handle, HandleKind::Dc)) {
  if (!dc_) return;
  lock_ = std::unique_lock<std::mutex>(dc_->mutex);
  if (dc_->deleted) {
    lock_.unlock();
    dc_.reset();
  }
}

void LockDcPair(HDC a, HDC b, DcLock* first, DcLock* second) {
  first->dc_ = HandleGet<Dc>(a, HandleKind::Dc);
  second->dc_ = HandleGet<Dc>(b, HandleKind::Dc);
  if (first->dc_ && second->dc_ && first->dc_ != second->dc_) {
    first->lock_ = std::unique_lock<std::mutex>(first->dc_->mutex, std::defer_lock);
    second->lock_ = std::unique_lock<std::mutex>(second->dc_->mutex, std::defer_lock);
    std::lock(first->lock_, second->lock_);
  } else if (first->dc_) {
    first->lock_ = std::unique_lock<std::mutex>(first->dc_->mutex);
  } else if (second->dc_) {
    second->lock_ = std::unique_lock<std::mutex>(second->dc_->mutex);
  }
  for (DcLock* held : {first, second}) {
    if (held->dc_ && held->dc_->deleted) {
      // When both handles name one DC, second owns no lock, and unlocking it would throw.
      if (held->lock_.owns_lock()) held->lock_.unlock();
      held->dc_.reset();
    }
  }
  // The same DC deleted: neither names it now.
  if (!first->dc_ && second->dc_ && !second->lock_.owns_lock()) second->dc_.reset();
}

// The lock ends with this expression, so the DC may be gone before the caller acts on the answer.
// A caller already holding this DC's lock must not call it: the mutex is not recursive.
bool DcIsLive(HDC handle) { return static_cast<bool>(DcLock(handle)); }

HDC DcCreate(bool screen) {
  const QdiagKind kind = screen ? QDIAG_SCREEN_DC : QDIAG_MEMORY_DC;
  // The stock objects come first: they are made once, and a failure to make them leaves nothing to undo.
  const HBITMAP bitmap = screen ? nullptr : DefaultBitmapHandle();
  const HBRUSH brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
  const HPALETTE palette = DefaultPaletteHandle();
  // DiagAcquire stands last so that a missing stock object returns before anything is counted.
  if ((!screen && !bitmap) || !brush || !palette || !DiagAcquire(kind)) return nullptr;
  std::shared_ptr<Dc> dc = NewObject<Dc>();
  if (dc) {
    // Set before the handle lets any other thread see it.
    dc->screen = screen;
    dc->bitmap = bitmap;
    dc->brush = brush;
    dc->palette = palette;
  }
  HDC handle = dc ? static_cast<HDC>(HandleNew(HandleKind::Dc, dc)) : nullptr;
  // Covers both a failed allocation and a failed handle, as either leaves the count taken above.
  if (!handle) DiagRelease(kind);
  return handle;
}

bool DcDestroy(HDC handle, Dc& dc) {
  if (!HandleRelease(handle, HandleKind::Dc)) return false;
  dc.deleted = true;
  // Taken after the DC's lock, the same order as in SelectObject; the reverse order could
  // deadlock.
  std::lock_guard<std::mutex> lock(SelectionMutex());
  if (std::shared_ptr<Bitmap> bitmap = BitmapFromHandle(dc.bitmap); bitmap && !bitmap->stock) {
    bitmap->selectedIn = nullptr;
    // DeleteObject only set the flag while the bitmap was selected, so it is freed here, once
    // selectedIn is cleared.
    if (bitmap->deletePending) BitmapDestroy(dc.bitmap);
  }
  BrushUnselect(dc.brush);
  DiagRelease(dc.screen ? QDIAG_SCREEN_DC : QDIAG_MEMORY_DC);
  return true;
}

std::shared_ptr<Bitmap> DcBitmap(const Dc& dc) { return dc.screen ? nullptr : BitmapFromHandle(dc.bitmap); }

const Surface* DcSurface(const Dc& dc) {
  std::shared_ptr<Bitmap> bitmap = DcBitmap(dc);
  return bitmap ? &bitmap->surface : nullptr;
}

namespace {

// The DC's whole drawing surface: its bitmap, or the screen.
RECT DcBounds(const Dc& dc) {
  if (dc.screen) return RECT{0, 0, DiagScreenWidth(), DiagScreenHeight()};
  if (const Surface* surface = DcSurface(dc)) return RECT{0, 0, surface->width, surface->height};
  return RECT{0, 0, 0, 0};
}

}  // namespace

RECT DcVisibleRect(const Dc& dc) {
  RECT bounds = DcBounds(dc);
  if (dc.hasClip) IntersectRects(&bounds, bounds, dc.clip);
  return bounds;
}

RECT DcClipBox(const Dc& dc) {
  const RECT bounds = DcBounds(dc);
  if (!dc.hasClip) return bounds;
  if (RegionType(dc.clip) == NULLREGION) return RECT{0, 0, 0, 0};
  // On a 100 x 100 bitmap, a clip of (150, 10, 200, 50) gives (150, 10, 100, 50), with left beyond
  // right.
  return RECT{std::max(bounds.left, dc.clip.left), std::max(bounds.top, dc.clip.top),
              std::min(bounds.right, dc.clip.right), std::min(bounds.bottom, dc.clip.bottom)};
}

std::shared_ptr<const Palette> DcPalette(const Dc& dc) {
  std::shared_ptr<const Palette> palette = PaletteFromHandle(dc.palette);
  // DeleteObject destroys a palette without checking whether a DC holds it, so the stored handle
  // may be dead.
  return palette ? palette : PaletteFromHandle(DefaultPaletteHandle());
}

}  // namespace qp

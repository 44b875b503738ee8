// DC objects: creation with their default objects, what they draw on, and their visible part.
#include "dc.h"

#include <algorithm>

#include "blit.h"
#include "diagnostics.h"
#include "gdi_objects.h"
#include "handles.h"
#include "palette.h"
#include "region.h"

namespace qp {

Dc* DcFromHandle(HDC handle) { return static_cast<Dc*>(HandleObject(handle, HandleKind::Dc)); }

HDC DcCreate(bool screen) {
  // The count is taken before anything is built, so an injected failure returns null with no
  // object or handle made.
  if (!DiagAcquire(screen ? QDIAG_SCREEN_DC : QDIAG_MEMORY_DC)) return nullptr;
  Dc* dc = new Dc;
  dc->screen = screen;
  dc->bitmap = screen ? nullptr : DefaultBitmapHandle();
  dc->brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
  dc->palette = DefaultPaletteHandle();
  return static_cast<HDC>(HandleNew(HandleKind::Dc, dc));
}

void DcDestroy(HDC handle) {
  // A handle that yields no DC ends here, leaving the live count alone; otherwise the object stays
  // usable until the delete below.
  Dc* dc = static_cast<Dc*>(HandleRelease(handle, HandleKind::Dc));
  if (!dc) return;
  if (Bitmap* bitmap = BitmapFromHandle(dc->bitmap); bitmap && !bitmap->stock) {
    // Must be cleared first: BitmapDestroy returns without doing anything while selectedIn is set,
    // and a deletion put off until now would be lost.
    bitmap->selectedIn = nullptr;
    if (bitmap->deletePending) BitmapDestroy(dc->bitmap);
  }
  if (Brush* brush = BrushFromHandle(dc->brush); brush && !brush->stock) BrushUnselect(dc->brush);
  DiagRelease(dc->screen ? QDIAG_SCREEN_DC : QDIAG_MEMORY_DC);
  delete dc;
}

Bitmap* DcBitmap(const Dc& dc) { return dc.screen ? nullptr : BitmapFromHandle(dc.bitmap); }

const Surface* DcSurface(const Dc& dc) {
  Bitmap* bitmap = DcBitmap(dc);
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
  // Passing bounds as both input and output works because IntersectRects computes its result
  // before storing it; an empty overlap leaves all zeros.
  if (dc.hasClip) IntersectRects(&bounds, bounds, dc.clip);
  return bounds;
}

RECT DcClipBox(const Dc& dc) {
  const RECT bounds = DcBounds(dc);
  if (!dc.hasClip) return bounds;
  if (RegionType(dc.clip) == NULLREGION) return RECT{0, 0, 0, 0};
  // Unlike DcVisibleRect, a clip beside the surface is not zeroed: bounds 0 to 100 with a clip 120
  // to 150 give left 120, right 100.
  return RECT{std::max(bounds.left, dc.clip.left), std::max(bounds.top, dc.clip.top),
              std::min(bounds.right, dc.clip.right), std::min(bounds.bottom, dc.clip.bottom)};
}

const PALETTEENTRY* DcPaletteEntries(const Dc& dc, int* count) {
  Palette* palette = PaletteFromHandle(dc.palette);
  if (!palette) palette = PaletteFromHandle(DefaultPaletteHandle());
  *count = static_cast<int>(palette->entries.size());
  // The pointer leads into the palette's own storage, so it holds only while that palette lives
  // and its entries are not resized.
  return palette->entries.data();
}

}  // namespace qp

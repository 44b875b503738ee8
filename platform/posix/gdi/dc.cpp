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

Dc* DcFromHandle(HDC handle) { return HandleGet<Dc>(handle, HandleKind::Dc).get(); }

HDC DcCreate(bool screen) {
  const QdiagKind kind = screen ? QDIAG_SCREEN_DC : QDIAG_MEMORY_DC;
  // The stock objects come first: they are made once, and a failure to make them leaves nothing to undo.
  const HBITMAP bitmap = screen ? nullptr : DefaultBitmapHandle();
  const HBRUSH brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
  const HPALETTE palette = DefaultPaletteHandle();
  if ((!screen && !bitmap) || !brush || !palette || !DiagAcquire(kind)) return nullptr;
  std::shared_ptr<Dc> dc = NewObject<Dc>();
  HDC handle = dc ? static_cast<HDC>(HandleNew(HandleKind::Dc, dc)) : nullptr;
  if (!handle) {
    DiagRelease(kind);
    return nullptr;
  }
  dc->screen = screen;
  dc->bitmap = bitmap;
  dc->brush = brush;
  dc->palette = palette;
  return handle;
}

void DcDestroy(HDC handle) {
  std::shared_ptr<Dc> dc = HandleTake<Dc>(handle, HandleKind::Dc);
  if (!dc) return;
  if (Bitmap* bitmap = BitmapFromHandle(dc->bitmap); bitmap && !bitmap->stock) {
    bitmap->selectedIn = nullptr;
    if (bitmap->deletePending) BitmapDestroy(dc->bitmap);
  }
  if (Brush* brush = BrushFromHandle(dc->brush); brush && !brush->stock) BrushUnselect(dc->brush);
  DiagRelease(dc->screen ? QDIAG_SCREEN_DC : QDIAG_MEMORY_DC);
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
  if (dc.hasClip) IntersectRects(&bounds, bounds, dc.clip);
  return bounds;
}

RECT DcClipBox(const Dc& dc) {
  const RECT bounds = DcBounds(dc);
  if (!dc.hasClip) return bounds;
  if (RegionType(dc.clip) == NULLREGION) return RECT{0, 0, 0, 0};
  return RECT{std::max(bounds.left, dc.clip.left), std::max(bounds.top, dc.clip.top),
              std::min(bounds.right, dc.clip.right), std::min(bounds.bottom, dc.clip.bottom)};
}

const PALETTEENTRY* DcPaletteEntries(const Dc& dc, int* count) {
  Palette* palette = PaletteFromHandle(dc.palette);
  if (!palette) palette = PaletteFromHandle(DefaultPaletteHandle());
  *count = static_cast<int>(palette->entries.size());
  return palette->entries.data();
}

}  // namespace qp

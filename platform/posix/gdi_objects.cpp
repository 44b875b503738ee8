// Brush objects and the stock objects.
#include "gdi_objects.h"

#include "diagnostics.h"
#include "handles.h"
#include "palette.h"

namespace qp {

// Recursive, so a thread that already holds it can lock it again without deadlock.
std::recursive_mutex& GdiMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

Brush* BrushFromHandle(HBRUSH handle) { return static_cast<Brush*>(HandleObject(handle, HandleKind::Brush)); }

HBRUSH BrushCreate(COLORREF color) {
  if (!DiagAcquire(QDIAG_BRUSH)) return nullptr;
  Brush* brush = new Brush;
  brush->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(HandleNew(HandleKind::Brush, brush));
}

namespace {

// The caller has already ruled out stock brushes and remaining selections. The handle leaves the
// table before the object is deleted, so no later lookup returns a freed pointer.
void BrushFree(HBRUSH handle, Brush* brush) {
  HandleRelease(handle, HandleKind::Brush);
  delete brush;
  DiagRelease(QDIAG_BRUSH);
}

}  // namespace

void BrushDelete(HBRUSH handle) {
  Brush* brush = BrushFromHandle(handle);
  if (!brush || brush->stock) return;
  // While selections remain the brush is only marked, and the last BrushUnselect frees it.
  if (brush->selectCount > 0) {
    brush->deletePending = true;
    return;
  }
  BrushFree(handle, brush);
}

void BrushUnselect(HBRUSH handle) {
  Brush* brush = BrushFromHandle(handle);
  if (!brush || brush->stock) return;
  // With two selections and a pending delete, the first call takes the count to 1 and keeps the
  // brush; the second reaches 0 and frees it.
  if (--brush->selectCount == 0 && brush->deletePending) BrushFree(handle, brush);
}

HGDIOBJ StockObject(int index) {
  struct StockBrushes {
    HGDIOBJ handles[6];
  };
  static const StockBrushes stock = [] {
    static const COLORREF kColors[6] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                        RGB(64, 64, 64),    RGB(0, 0, 0),       0};
    // Static storage, never passed to delete: the stock flag makes BrushDelete and BrushUnselect
    // return early.
    static Brush stockBrushes[6];
    StockBrushes made{};
    // i doubles as the stock index, so kColors must keep the order WHITE_BRUSH (0) to NULL_BRUSH
    // (5).
    for (int i = 0; i < 6; ++i) {
      Brush* brush = &stockBrushes[i];
      brush->color = kColors[i];
      brush->null = i == NULL_BRUSH;
      brush->stock = true;
      made.handles[i] = HandleNew(HandleKind::Brush, brush);
    }
    return made;
  }();
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return stock.handles[index];
  if (index == DEFAULT_PALETTE) return DefaultPaletteHandle();
  return nullptr;
}

}  // namespace qp

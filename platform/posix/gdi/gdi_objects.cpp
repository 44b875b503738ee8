// Brush objects and the stock objects.
#include "gdi/gdi_objects.h"

#include "diagnostics.h"
#include "kernel/handles.h"
#include "gdi/palette.h"

namespace qp {

std::recursive_mutex& GdiMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

Brush* BrushFromHandle(HBRUSH handle) { return HandleGet<Brush>(handle, HandleKind::Brush).get(); }

HBRUSH BrushCreate(COLORREF color) {
  if (!DiagAcquire(QDIAG_BRUSH)) return nullptr;
  std::shared_ptr<Brush> brush = NewObject<Brush>();
  HBRUSH handle = brush ? static_cast<HBRUSH>(HandleNew(HandleKind::Brush, brush)) : nullptr;
  if (!handle) {
    DiagRelease(QDIAG_BRUSH);
    return nullptr;
  }
  brush->color = color & 0xFFFFFF;
  return handle;
}

namespace {

void BrushFree(HBRUSH handle) {
  HandleRelease(handle, HandleKind::Brush);
  DiagRelease(QDIAG_BRUSH);
}

}  // namespace

void BrushDelete(HBRUSH handle) {
  Brush* brush = BrushFromHandle(handle);
  if (!brush || brush->stock) return;
  if (brush->selectCount > 0) {
    brush->deletePending = true;
    return;
  }
  BrushFree(handle);
}

void BrushUnselect(HBRUSH handle) {
  Brush* brush = BrushFromHandle(handle);
  if (!brush || brush->stock) return;
  if (--brush->selectCount == 0 && brush->deletePending) BrushFree(handle);
}

HGDIOBJ StockObject(int index) {
  // Each made on first use and kept for the life of the process; when memory runs out it is tried again next time.
  // Only calls holding the GDI lock come here.
  static HGDIOBJ stock[6] = {};
  static const COLORREF kColors[6] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                      RGB(64, 64, 64),    RGB(0, 0, 0),       0};
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) {
    if (stock[index]) return stock[index];
    std::shared_ptr<Brush> brush = NewObject<Brush>();
    if (!brush) return nullptr;
    brush->color = kColors[index];
    brush->null = index == NULL_BRUSH;
    brush->stock = true;
    stock[index] = HandleNew(HandleKind::Brush, brush);
    return stock[index];
  }
  if (index == DEFAULT_PALETTE) return DefaultPaletteHandle();
  return nullptr;
}

}  // namespace qp

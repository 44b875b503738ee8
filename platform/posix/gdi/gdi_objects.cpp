// Brush objects and the stock objects.
#include "gdi/gdi_objects.h"

#include <atomic>

#include "diagnostics.h"
#include "kernel/handles.h"
#include "gdi/palette.h"

namespace qp {

// A function-local static is built on first use, and its initialization is thread-safe, so the
// mutex is ready even for a call made during static initialization.
std::mutex& SelectionMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<Brush> BrushFromHandle(HBRUSH handle) { return HandleGet<Brush>(handle, HandleKind::Brush); }

HBRUSH BrushCreate(COLORREF color) {
  // The brush is counted before it is made; each failure that returns below gives the count back.
  if (!DiagAcquire(QDIAG_BRUSH)) return nullptr;
  std::shared_ptr<Brush> brush = NewObject<Brush>();
  if (brush) brush->color = color & 0xFFFFFF;  // set before the handle lets any other thread see it
  HBRUSH handle = brush ? static_cast<HBRUSH>(HandleNew(HandleKind::Brush, brush)) : nullptr;
  if (!handle) DiagRelease(QDIAG_BRUSH);
  return handle;
}

namespace {

void BrushFree(HBRUSH handle) {
  // The count drops only if the handle was really released, so it follows live handles.
  if (HandleRelease(handle, HandleKind::Brush)) DiagRelease(QDIAG_BRUSH);
}

}  // namespace

void BrushDelete(HBRUSH handle) {
  std::shared_ptr<Brush> brush = BrushFromHandle(handle);
  if (!brush || brush->stock) return;
  // Checking the count and marking the brush must be one step, or the last DC could let go in
  // between and the brush would never be freed.
  std::lock_guard<std::mutex> lock(SelectionMutex());
  if (brush->selectCount > 0) {
    brush->deletePending = true;
    return;
  }
  BrushFree(handle);
}

void BrushUnselect(HBRUSH handle) {
  std::shared_ptr<Brush> brush = BrushFromHandle(handle);
  if (!brush || brush->stock) return;
  // With two DCs holding a deleted brush, the count goes from 2 to 1 and nothing happens; the
  // second call reaches 0 and frees it.
  if (--brush->selectCount == 0 && brush->deletePending) BrushFree(handle);
}

HGDIOBJ StockObject(int index) {
  // Each made on first use and kept for the life of the process; when memory runs out it is tried again next time.
  static std::atomic<HGDIOBJ> stock[6] = {};
  static std::mutex making;
  static const COLORREF kColors[6] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                                      RGB(64, 64, 64),    RGB(0, 0, 0),       0};
  if (index >= WHITE_BRUSH && index <= NULL_BRUSH) {
    if (HGDIOBJ made = stock[index].load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> lock(making);
    // Another thread may have made the object while this one waited. A relaxed load is enough
    // because the mutex already orders the two.
    if (HGDIOBJ made = stock[index].load(std::memory_order_relaxed)) return made;
    std::shared_ptr<Brush> brush = NewObject<Brush>();
    if (!brush) return nullptr;
    brush->color = kColors[index];
    brush->null = index == NULL_BRUSH;
    // The brush is filled in before it gets a handle; this flag makes BrushDelete and
    // BrushUnselect leave it alone.
    brush->stock = true;
    HGDIOBJ handle = HandleNew(HandleKind::Brush, brush);
    stock[index].store(handle, std::memory_order_release);
    return handle;
  }
  if (index == DEFAULT_PALETTE) return DefaultPaletteHandle();
  return nullptr;
}

}  // namespace qp

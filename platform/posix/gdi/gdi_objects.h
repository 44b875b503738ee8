// Brushes behind HBRUSH handles, the stock objects, and the lock over which DCs hold which objects.
#pragma once

#include <memory>
#include <mutex>

#include "qorvel_win32.h"

namespace qp {

struct Brush {
  COLORREF color = 0;
  bool null = false;       // NULL_BRUSH paints nothing
  bool stock = false;
  int selectCount = 0;     // DCs that hold it (guarded by SelectionMutex)
  bool deletePending = false;  // guarded by SelectionMutex
};

// The brush behind a live handle, or null; the object stays valid for as long as the reference is held.
std::shared_ptr<Brush> BrushFromHandle(HBRUSH handle);
HBRUSH BrushCreate(COLORREF color);
// Deletes a brush, or marks it for deletion while some DC holds it. Takes SelectionMutex.
void BrushDelete(HBRUSH handle);
// A DC lets go of a brush: a brush marked for deletion goes with its last DC. The caller holds SelectionMutex.
void BrushUnselect(HBRUSH handle);

// The stock object of an index (brushes and DEFAULT_PALETTE), or null.
HGDIOBJ StockObject(int index);

// Guards what ties objects to DCs: which DC a bitmap is selected into, how many DCs hold a brush, and the deletions
// that wait for a DC to let go. Held only while those change (never while drawing); taken after a DC's lock, never
// before one.
std::mutex& SelectionMutex();

}  // namespace qp

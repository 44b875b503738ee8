// Brushes behind HBRUSH handles, the stock objects, and the one lock that every GDI and USER entry point takes.
#pragma once

#include <mutex>

#include "qorvel_win32.h"

namespace qp {

struct Brush {
  COLORREF color = 0;
  bool null = false;       // NULL_BRUSH paints nothing
  bool stock = false;
  int selectCount = 0;     // DCs that hold it
  bool deletePending = false;
};

Brush* BrushFromHandle(HBRUSH handle);
HBRUSH BrushCreate(COLORREF color);
// Deletes a brush, or marks it for deletion while some DC holds it.
void BrushDelete(HBRUSH handle);
// A DC lets go of a brush: a brush marked for deletion goes with its last DC.
void BrushUnselect(HBRUSH handle);

// The stock object of an index (brushes and DEFAULT_PALETTE), or null.
HGDIOBJ StockObject(int index);

// Serialises the GDI and USER entry points, each held for the whole call: objects are shared between threads only
// through their handles, and since only calls holding it release GDI objects, the plain pointers that the lookups
// (DcFromHandle, BitmapFromHandle ...) give stay valid to the end of the call.
std::recursive_mutex& GdiMutex();

}  // namespace qp

// Logical palettes behind HPALETTE handles, and the default palette of every DC.
#pragma once

#include <vector>

#include "qorvel_win32.h"

namespace qp {

struct Palette {
  std::vector<PALETTEENTRY> entries;
  bool stock = false;
};

// The palette behind a live handle, or null.
Palette* PaletteFromHandle(HPALETTE handle);

// The stock DEFAULT_PALETTE: the 20 static colours.
HPALETTE DefaultPaletteHandle();

// Creates a palette handle from entries (counts a palette acquisition); null when the acquisition fails.
HPALETTE PaletteCreate(const PALETTEENTRY* entries, int count);

// Deletes a palette that is not stock; false for anything else.
bool PaletteDestroy(HPALETTE handle);

}  // namespace qp

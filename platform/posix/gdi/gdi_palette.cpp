// The Win32 GDI entry points of logical palettes: making, selecting, realizing and reading them.
#include <cstring>

#include "gdi/dc.h"
#include "diagnostics.h"
#include "gdi/gdi_entry.h"
#include "gdi/gdi_objects.h"
#include "gdi/palette.h"

using namespace qp;

// Each entry point takes the locks of what it touches and ends in a catch-all that answers with its failure result
// (see gdi_entry.h).
extern "C" {

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) try {
  // The trace keeps the LOGPALETTE's version and entry count after the pointer: callers build it on the stack.
  if (!palette) {
    DiagTrace("CreatePalette", {Arg(palette)});
    return nullptr;
  }
  DiagTrace("CreatePalette", {Arg(palette), palette->palVersion, palette->palNumEntries});
  return PaletteCreate(palette->palPalEntry, palette->palNumEntries);
} catch (...) {
  return nullptr;
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground) try {
  DiagTrace("SelectPalette", {Arg(hdc), Arg(palette), forceBackground});
  DcLock dc(hdc);
  if (!dc || !PaletteFromHandle(palette)) return nullptr;
  HPALETTE previous = dc->palette;
  dc->palette = palette;
  return previous;
} catch (...) {
  return nullptr;
}

UINT WINAPI RealizePalette(HDC hdc) try {
  DiagTrace("RealizePalette", {Arg(hdc)});
  DcLock dc(hdc);
  if (!dc) return GDI_ERROR;
  // Only a palette device maps logical colours into its hardware palette; others report nothing mapped.
  if (DiagScreenBitsPerPixel() > 8 || dc->palette == DefaultPaletteHandle()) return 0;
  const std::shared_ptr<const Palette> palette = PaletteFromHandle(dc->palette);
  return palette ? static_cast<UINT>(palette->entries.size()) : 0;
} catch (...) {
  return GDI_ERROR;
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) try {
  const std::shared_ptr<const Palette> object = PaletteFromHandle(palette);
  if (!object) return 0;
  const UINT size = static_cast<UINT>(object->entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  if (count > size - start) count = size - start;
  std::memcpy(entries, object->entries.data() + start, count * sizeof(PALETTEENTRY));
  return count;
} catch (...) {
  return 0;
}

}  // extern "C"

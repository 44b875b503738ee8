// Palette objects: creation, lookup, deletion and the stock default palette.
#include "palette.h"

#include "diagnostics.h"
#include "handles.h"

namespace qp {

Palette* PaletteFromHandle(HPALETTE handle) {
  return static_cast<Palette*>(HandleObject(handle, HandleKind::Palette));
}

// The lambda runs once, on the first call, and every later call returns the same handle. The
// palette has static storage and takes no QDIAG_PALETTE acquisition, so its stock flag must be
// set: PaletteDestroy relies on it to avoid deleting the object and releasing a count never taken.
HPALETTE DefaultPaletteHandle() {
  static const HPALETTE handle = [] {
    static const BYTE kColors[20][3] = {
        {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00}, {0x00, 0x00, 0x80},
        {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0xC0, 0xDC, 0xC0}, {0xA6, 0xCA, 0xF0},
        {0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4}, {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
        {0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
    };
    static Palette stockPalette;
    Palette* palette = &stockPalette;
    palette->stock = true;
    for (const auto& color : kColors) palette->entries.push_back(PALETTEENTRY{color[0], color[1], color[2], 0});
    return static_cast<HPALETTE>(HandleNew(HandleKind::Palette, palette));
  }();
  return handle;
}

// The acquisition comes before the allocation, so a refusal leaves nothing to undo. PaletteDestroy
// later pairs the delete and the DiagRelease with it.
HPALETTE PaletteCreate(const PALETTEENTRY* entries, int count) {
  if (!DiagAcquire(QDIAG_PALETTE)) return nullptr;
  Palette* palette = new Palette;
  palette->entries.assign(entries, entries + count);
  return static_cast<HPALETTE>(HandleNew(HandleKind::Palette, palette));
}

bool PaletteDestroy(HPALETTE handle) {
  Palette* palette = PaletteFromHandle(handle);
  if (!palette || palette->stock) return false;
  // The handle goes first, so that it no longer leads to the palette when the memory is freed.
  HandleRelease(handle, HandleKind::Palette);
  delete palette;
  DiagRelease(QDIAG_PALETTE);
  return true;
}

uint32_t BlitColorIndex(const Surface& destination, uint32_t rgb) {
  // Each channel keeps its top five bits and takes the middle of its 8-wide step: 0x123456 is
  // matched as 0x143454. Other depths match the full colour.
  if (destination.bitCount == 8) rgb = (rgb & 0xF8F8F8) | 0x040404;
  return NearestColorIndex(destination.colors, destination.colorCount, rgb & 0xFFFFFF);
}

bool SameColorTable(const Surface& destination, const Surface& source, int storedBitCount) {
  if (destination.bitCount != storedBitCount || storedBitCount > 8 || source.bitCount > 8) return false;
  auto entry = [](const Surface& surface, int i) {
    // Entries past a surface's own table compare as black with a zero reserved byte, so a short
    // table equals a longer one padded with such entries.
    return i < surface.colorCount ? surface.colors[i] : RGBQUAD{0, 0, 0, 0};
  };
  for (int i = 0; i < (1 << storedBitCount); ++i) {
    const RGBQUAD a = entry(destination, i), b = entry(source, i);
    if (a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue || a.rgbReserved != b.rgbReserved)
      return false;
  }
  return true;
}

uint32_t BrushColorValue(const Surface& destination, uint32_t rgb, uint32_t background) {
  rgb &= 0xFFFFFF;
  if (destination.bitCount != 1) return destination.ops->fromRgb(destination, rgb);
  // An exact match wins, index 0 first. Otherwise the background colour takes its nearest index
  // and any other colour the opposite one: with a black and white table and a white background,
  // red gives 0.
  for (uint32_t i = 0; i < 2; ++i) {
    if (destination.ops->toRgb(destination, i) == rgb) return i;
  }
  const uint32_t nearBackground = NearestColorIndex(destination.colors, destination.colorCount, background & 0xFFFFFF);
  return rgb == (background & 0xFFFFFF) ? nearBackground : 1 - nearBackground;
}

}  // namespace qp

// Palette objects: creation, lookup, deletion and the stock default palette.
#include "gdi/palette.h"

#include <atomic>
#include <mutex>

#include "diagnostics.h"
#include "kernel/handles.h"

namespace qp {

namespace {

// Answers null both when NewObject gives nothing and when the vector cannot allocate, so callers
// have a single result to test. The object has no handle yet, which is why it may still be written
// here.
std::shared_ptr<Palette> NewPalette(const PALETTEENTRY* entries, int count) {
  std::shared_ptr<Palette> palette = NewObject<Palette>();
  if (!palette) return nullptr;
  try {
    palette->entries.assign(entries, entries + count);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return palette;
}

}  // namespace

// Hands out a const reference: holders can read the entries but not change them, which the
// lock-free reading depends on.
std::shared_ptr<const Palette> PaletteFromHandle(HPALETTE handle) {
  return HandleGet<const Palette>(handle, HandleKind::Palette);
}

HPALETTE DefaultPaletteHandle() {
  // Made on first use and kept for the life of the process; when memory runs out it is tried again next time.
  static std::atomic<HPALETTE> made{nullptr};
  static std::mutex making;
  // The acquire load pairs with the release store below, so a thread that sees the handle without
  // taking the lock also sees the finished palette.
  if (HPALETTE handle = made.load(std::memory_order_acquire)) return handle;
  std::lock_guard<std::mutex> lock(making);
  // Second look under the lock: a thread that waited while another made the palette takes that
  // handle and makes no second one. Relaxed is enough because the mutex already orders the two.
  if (HPALETTE handle = made.load(std::memory_order_relaxed)) return handle;
  static const PALETTEENTRY kColorEntries[20] = {
      {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0}, {0x00, 0x00, 0x80, 0},
      {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0}, {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0},
      {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0}, {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0},
      {0xFF, 0xFF, 0x00, 0}, {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
  };
  std::shared_ptr<Palette> palette = NewPalette(&kColorEntries[0], 20);
  if (!palette) return nullptr;
  // Set before a handle exists, so PaletteDestroy refuses this palette from the start. It was
  // never counted by DiagAcquire, and a release would unbalance the count.
  palette->stock = true;
  HPALETTE handle = static_cast<HPALETTE>(HandleNew(HandleKind::Palette, palette));
  made.store(handle, std::memory_order_release);
  return handle;
}

HPALETTE PaletteCreate(const PALETTEENTRY* entries, int count) {
  if (!DiagAcquire(QDIAG_PALETTE)) return nullptr;
  std::shared_ptr<Palette> palette = NewPalette(entries, count);
  HPALETTE handle = palette ? static_cast<HPALETTE>(HandleNew(HandleKind::Palette, palette)) : nullptr;
  // Gives the count back when either the object or its handle could not be made.
  if (!handle) DiagRelease(QDIAG_PALETTE);
  return handle;
}

bool PaletteDestroy(HPALETTE handle) {
  std::shared_ptr<const Palette> palette = PaletteFromHandle(handle);
  if (!palette || palette->stock) return false;
  // Of two threads deleting it at once, the one that takes the handle counts the release.
  if (!HandleRelease(handle, HandleKind::Palette)) return false;
  DiagRelease(QDIAG_PALETTE);
  return true;
}

uint32_t BlitColorIndex(const Surface& destination, uint32_t rgb) {
  // For example 0xFF8000 becomes 0xFC8404 before the search.
  if (destination.bitCount == 8) rgb = (rgb & 0xF8F8F8) | 0x040404;
  return NearestColorIndex(destination.colors, destination.colorCount, rgb & 0xFFFFFF);
}

bool SameColorTable(const Surface& destination, const Surface& source, int storedBitCount) {
  if (destination.bitCount != storedBitCount || storedBitCount > 8 || source.bitCount > 8) return false;
  auto entry = [](const Surface& surface, int i) {
    return i < surface.colorCount ? surface.colors[i] : RGBQUAD{0, 0, 0, 0};
  };
  // Runs over each value a pixel of this depth can hold, not over the table lengths: at 4 bits,
  // indices 0 to 15.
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
  // Index 0 is tried first, so a table with two equal entries gives 0.
  for (uint32_t i = 0; i < 2; ++i) {
    if (destination.ops->toRgb(destination, i) == rgb) return i;
  }
  const uint32_t nearBackground = NearestColorIndex(destination.colors, destination.colorCount, background & 0xFFFFFF);
  // With a black and white table and background 0xC0C0C0, nearBackground is 1: a brush of 0xC0C0C0
  // gives 1, but 0xE0E0E0 gives 0 although it lies nearer white.
  return rgb == (background & 0xFFFFFF) ? nearBackground : 1 - nearBackground;
}

void MonochromeValues(const Surface& source, uint32_t background, uint32_t* values) {
  RGBQUAD entries[256] = {};
  // The source must have at most 8 bits to fit the 256 entries, and values needs room for count
  // results.
  const int count = 1 << source.bitCount;
  for (int i = 0; i < count; ++i) {
    const uint32_t rgb = source.ops->toRgb(source, static_cast<uint32_t>(i));
    entries[i] = RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
  }
  const uint32_t nearest = NearestColorIndex(entries, count, background & 0xFFFFFF);
  for (int i = 0; i < count; ++i) values[i] = static_cast<uint32_t>(i) == nearest ? 1u : 0u;
}

}  // namespace qp

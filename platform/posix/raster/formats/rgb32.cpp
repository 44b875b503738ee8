// Row routines for 32-bit pixels: the standard 8-8-8 layout (top byte kept as stored) and any bit-field masks.
#include <cstring>

#include "raster/surface.h"
#include "raster/formats/channel.h"

namespace qp {
namespace {

void ReadRaw(const Surface& surface, int x, int y, int n, uint32_t* out) {
  // Copying bytes allows rows at any alignment and keeps the top byte, but the two buffers must
  // not overlap.
  std::memcpy(out, surface.At(y, 4 * static_cast<ptrdiff_t>(x)), 4 * static_cast<size_t>(n));
}

void WriteRaw(const Surface& surface, int x, int y, int n, const uint32_t* in) {
  std::memcpy(surface.At(y, 4 * static_cast<ptrdiff_t>(x)), in, 4 * static_cast<size_t>(n));
}

// The standard layout passes the top byte through, so callers may see it set; the masked path
// builds 24 bits and leaves it 0.
uint32_t ToRgb(const Surface& surface, uint32_t pixel) {
  if (surface.standard32) return pixel;
  return MaskedPixelToRgb(surface, pixel);
}

void ReadRgb(const Surface& surface, int x, int y, int n, uint32_t* out) {
  ReadRaw(surface, x, y, n, out);
  // ToRgb would return each standard pixel unchanged, so the second pass is skipped.
  if (surface.standard32) return;
  for (int i = 0; i < n; ++i) out[i] = ToRgb(surface, out[i]);
}

// A standard pixel takes its top byte from rgb as given; under masks, bits outside the three
// fields come out 0.
uint32_t FromRgb(const Surface& surface, uint32_t rgb) {
  if (surface.standard32) return rgb;
  return RgbToMaskedPixel(surface, rgb);
}

const FormatOps kRgb32 = {ReadRaw, WriteRaw, ReadRgb, FromRgb, ToRgb};

}  // namespace

const FormatOps* Rgb32FormatOps() { return &kRgb32; }

}  // namespace qp

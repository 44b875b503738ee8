// Row routines for 24-bit pixels stored blue, green, red.
#include "raster/surface.h"

namespace qp {
namespace {

void ReadRaw(const Surface& surface, int x, int y, int n, uint32_t* out) {
  const uint8_t* p = surface.At(y, 3 * static_cast<ptrdiff_t>(x));
  // Blue lands in the low byte and red in bits 16 to 23, so bytes 0x10, 0x20, 0x30 give 0x302010,
  // with the top byte 0.
  for (int i = 0; i < n; ++i, p += 3) out[i] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
}

void WriteRaw(const Surface& surface, int x, int y, int n, const uint32_t* in) {
  uint8_t* p = surface.At(y, 3 * static_cast<ptrdiff_t>(x));
  // Three single-byte stores leave the next pixel's first byte alone, which a 32-bit store would
  // overwrite.
  for (int i = 0; i < n; ++i, p += 3) {
    p[0] = static_cast<uint8_t>(in[i]);
    p[1] = static_cast<uint8_t>(in[i] >> 8);
    p[2] = static_cast<uint8_t>(in[i] >> 16);
  }
}

uint32_t ToRgb(const Surface&, uint32_t pixel) { return pixel & 0xFFFFFF; }
uint32_t FromRgb(const Surface&, uint32_t rgb) { return rgb & 0xFFFFFF; }

// ReadRaw also fills the ReadRgb slot, since its values are already canonical colours.
const FormatOps kRgb24 = {ReadRaw, WriteRaw, ReadRaw, FromRgb, ToRgb};

}  // namespace

const FormatOps* Rgb24FormatOps() { return &kRgb24; }

}  // namespace qp

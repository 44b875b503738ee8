// Row routines for 16-bit pixels with bit-field masks (5-5-5 by default).
#include <cstring>

#include "raster/surface.h"
#include "raster/formats/channel.h"

namespace qp {
namespace {

void ReadRaw(const Surface& surface, int x, int y, int n, uint32_t* out) {
  // The offset is in bytes. Widening x before doubling it keeps the product out of int range
  // limits.
  const uint8_t* row = surface.At(y, 2 * static_cast<ptrdiff_t>(x));
  // Building each value from single bytes, low byte first, works at any row alignment and on any
  // host byte order: bytes 0x1F, 0x7C give 0x7C1F.
  for (int i = 0; i < n; ++i) out[i] = uint32_t{row[2 * i]} | (uint32_t{row[2 * i + 1]} << 8);
}

void WriteRaw(const Surface& surface, int x, int y, int n, const uint32_t* in) {
  uint8_t* row = surface.At(y, 2 * static_cast<ptrdiff_t>(x));
  for (int i = 0; i < n; ++i) {
    row[2 * i] = static_cast<uint8_t>(in[i]);
    row[2 * i + 1] = static_cast<uint8_t>(in[i] >> 8);
  }
}

uint32_t ToRgb(const Surface& surface, uint32_t pixel) {
  return MaskedPixelToRgb(surface, pixel);
}

void ReadRgb(const Surface& surface, int x, int y, int n, uint32_t* out) {
  ReadRaw(surface, x, y, n, out);
  for (int i = 0; i < n; ++i) out[i] = ToRgb(surface, out[i]);
}

// Narrowing loses low bits, so a colour may not survive a round trip: in a 5-bit field channel
// 0x87 is stored as 0x10 and reads back as 0x84.
uint32_t FromRgb(const Surface& surface, uint32_t rgb) {
  return RgbToMaskedPixel(surface, rgb);
}

const FormatOps kRgb16 = {ReadRaw, WriteRaw, ReadRgb, FromRgb, ToRgb};

}  // namespace

const FormatOps* Rgb16FormatOps() { return &kRgb16; }

}  // namespace qp

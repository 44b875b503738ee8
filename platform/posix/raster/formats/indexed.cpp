// Row routines for indexed pixels of 1, 4 and 8 bits, the leftmost pixel in the highest bits of a byte.
#include "raster/surface.h"

namespace qp {
namespace {

template <int Bits>
void ReadRaw(const Surface& surface, int x, int y, int n, uint32_t* out) {
  constexpr int perByte = 8 / Bits;
  constexpr uint32_t mask = (1u << Bits) - 1;
  const uint8_t* p = surface.At(y, x / perByte);
  if constexpr (Bits == 8) {
    for (int i = 0; i < n; ++i) out[i] = p[i];
  } else {
    // Walks the bytes, taking the pixels of each from its highest bits down.
    int shift = 8 - Bits * (x % perByte + 1);
    for (int i = 0; i < n; ++i) {
      out[i] = (*p >> shift) & mask;
      shift -= Bits;
      if (shift < 0) {
        shift = 8 - Bits;
        ++p;
      }
    }
  }
}

template <int Bits>
void WriteRaw(const Surface& surface, int x, int y, int n, const uint32_t* in) {
  constexpr int perByte = 8 / Bits;
  constexpr uint32_t mask = (1u << Bits) - 1;
  uint8_t* p = surface.At(y, x / perByte);
  if constexpr (Bits == 8) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(in[i]);
  } else {
    int shift = 8 - Bits * (x % perByte + 1);
    for (int i = 0; i < n; ++i) {
      *p = static_cast<uint8_t>((*p & ~(mask << shift)) | ((in[i] & mask) << shift));
      shift -= Bits;
      if (shift < 0 && i + 1 < n) {
        shift = 8 - Bits;
        ++p;
      }
    }
  }
}

uint32_t ToRgb(const Surface& surface, uint32_t pixel) {
  // Wine shows indices beyond a short colour table as black.
  return pixel < static_cast<uint32_t>(surface.colorCount) ? QuadToRgb(surface.colors[pixel]) : 0;
}

template <int Bits>
void ReadRgb(const Surface& surface, int x, int y, int n, uint32_t* out) {
  ReadRaw<Bits>(surface, x, y, n, out);
  for (int i = 0; i < n; ++i) out[i] = ToRgb(surface, out[i]);
}

uint32_t FromRgb(const Surface& surface, uint32_t rgb) {
  return NearestColorIndex(surface.colors, surface.colorCount, rgb & 0xFFFFFF);
}

const FormatOps kIndexed1 = {ReadRaw<1>, WriteRaw<1>, ReadRgb<1>, FromRgb, ToRgb};
const FormatOps kIndexed4 = {ReadRaw<4>, WriteRaw<4>, ReadRgb<4>, FromRgb, ToRgb};
const FormatOps kIndexed8 = {ReadRaw<8>, WriteRaw<8>, ReadRgb<8>, FromRgb, ToRgb};

}  // namespace

const FormatOps* IndexedFormatOps(int bitCount) {
  return bitCount == 1 ? &kIndexed1 : bitCount == 4 ? &kIndexed4 : &kIndexed8;
}

}  // namespace qp

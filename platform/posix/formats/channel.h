// Widening and narrowing of colour channels between the bit fields of a pixel and 8 bits.
#pragma once

#include <cstdint>

#include "../surface.h"

namespace qp {

// An n-bit field value widened to 8 bits by repeating its bits, as GDI widens 5- and 6-bit fields.
inline uint32_t WidenField(uint32_t value, int length) {
  if (length <= 0) return 0;
  if (length >= 8) return (value >> (length - 8)) & 0xFF;
  uint32_t result = 0;
  int filled = 0;
  while (filled < 8) {
    result = (result << length) | value;
    filled += length;
  }
  return (result >> (filled - 8)) & 0xFF;
}

// An 8-bit channel narrowed (or widened) to an n-bit field.
inline uint32_t NarrowChannel(uint32_t channel, int length) {
  if (length <= 0) return 0;
  if (length <= 8) return channel >> (8 - length);
  uint32_t result = channel << (length - 8);
  return result | (channel >> (16 - length));
}

// The canonical colour of a pixel laid out by the surface's bit-field masks.
inline uint32_t MaskedPixelToRgb(const Surface& surface, uint32_t pixel) {
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t field = (pixel & surface.masks[c]) >> surface.shifts[c];
    rgb = (rgb << 8) | WidenField(field, surface.lengths[c]);
  }
  return rgb;
}

// The pixel that stands for a canonical colour under the surface's bit-field masks.
inline uint32_t RgbToMaskedPixel(const Surface& surface, uint32_t rgb) {
  uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t channel = (rgb >> (16 - 8 * c)) & 0xFF;
    pixel |= (NarrowChannel(channel, surface.lengths[c]) << surface.shifts[c]) & surface.masks[c];
  }
  return pixel;
}

}  // namespace qp

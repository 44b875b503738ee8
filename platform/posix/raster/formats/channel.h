// Widening and narrowing of colour channels between the bit fields of a pixel and 8 bits.
#pragma once

#include <cstdint>

#include "raster/surface.h"

namespace qp {

// An n-bit field value as an 8-bit channel, as Wine makes it: a field of 8 bits or more gives its top 8 bits; a
// narrower one is moved to the top and its copy shifted down once ORed in, which repeats the bits all the way
// down for fields of 4 to 7 bits, but leaves 1- to 3-bit fields short of full (1 bit: 0xC0, 2 bits: 0xF0, 3 bits:
// 0xFC at the brightest).
inline uint32_t WidenField(uint32_t value, int length) {
  if (length <= 0) return 0;
  if (length >= 8) return (value >> (length - 8)) & 0xFF;
  const uint32_t top = value << (8 - length);
  return (top | (top >> length)) & 0xFF;
}

// An 8-bit channel as an n-bit field: its top bits for fields of up to 8 bits; for wider fields the channel sits
// in the top 8 bits with zeros below, as Wine stores it.
inline uint32_t NarrowChannel(uint32_t channel, int length) {
  if (length <= 0) return 0;
  if (length <= 8) return channel >> (8 - length);
  return channel << (length - 8);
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

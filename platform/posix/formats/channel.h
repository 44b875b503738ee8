// Widening and narrowing of one colour channel between a bit field of a pixel and 8 bits.
#pragma once

#include <cstdint>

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

}  // namespace qp

// A 32-bit DIB section in a memory DC for the BMP fuzzers to draw into, so that the drawing calls decode the
// pixels too.
#pragma once

#include <cstdint>
#include <cstring>

#include "qorvel32.h"
#include "support/dib_section_dc.h"

class BmpFuzzCanvas {
 public:
  static constexpr int kSize = 48;

  BmpFuzzCanvas() : section_(kSize, kSize) {
    if (pixels() != nullptr) std::memset(pixels(), 0x5A, kSize * kSize * 4);
  }

  HDC dc() const { return section_.dc(); }
  bool SameAs(const BmpFuzzCanvas& other) const {
    GdiFlush();
    return pixels() != nullptr && other.pixels() != nullptr &&
           std::memcmp(pixels(), other.pixels(), kSize * kSize * 4) == 0;
  }

 private:
  uint8_t* pixels() const { return static_cast<uint8_t*>(section_.bits()); }
  DibSectionDc section_;
};

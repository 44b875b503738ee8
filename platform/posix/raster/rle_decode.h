// The run-length pixel data of BI_RLE8 and BI_RLE4 pictures, read into one index byte a pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qorvel_win32.h"

namespace qp {

// Where the decoded pixels go: only the pixels inside `region` (displayed, top-down picture coordinates) are
// kept. Pixel (x, y) lands at pixels[(y - region.top) * pixelStride + x - region.left]; when `written` is given, a
// 1 is put at the same place of it (stride writtenStride) for every pixel the data sets.
//
// With `colors`, the pixels are four bytes each instead, index i stored as colors[i] (pixelStride still counts
// bytes, and may be negative), and pixels the data skips are left as they are: the decoder then writes a 32-bit
// surface directly.
struct RleTarget {
  RECT region{};
  uint8_t* pixels = nullptr;
  ptrdiff_t pixelStride = 0;
  const uint32_t* colors = nullptr;  // 256 entries
  uint8_t* written = nullptr;
  ptrdiff_t writtenStride = 0;
  // Whether the row still open when the data runs out is dropped (see rle_decode.cpp).
  bool dropOpenRow = false;
  // Whether the pixels the data skips are kept as they are (the blit that does so draws some pixels otherwise:
  // see rle_decode.cpp).
  bool keepHoles = false;
};

// Decodes `size` bytes of run-length data for a width x height picture (bottom row first in the data), four bits
// a pixel when `fourBits`. Reads nothing outside the size bytes.
void RleDecode(const uint8_t* data, uint32_t size, int width, int height, bool fourBits, const RleTarget& target);

}  // namespace qp

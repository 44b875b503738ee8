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

// One stretch of pixels that the data sets, for RleWalk: pixels [x, x + count) of a row (counted from the
// bottom), within the picture's width, from pixel `skip` of a run or a literal on.
struct RleSpan {
  int rowFromBottom = 0;
  int x = 0;
  int count = 0;
  int skip = 0;
  const uint8_t* literal = nullptr;  // the packed indices of a literal; null for a run
  uint8_t value = 0;                 // a run's index, or its two 4-bit indices (the high one first)
};

class RleSpanSink {
 public:
  virtual void Put(const RleSpan& span) = 0;

 protected:
  ~RleSpanSink() = default;
};

// Reads the data as RleDecode does for a target that paints the skipped pixels (no dropOpenRow, no keepHoles),
// handing each stretch of set pixels to the sink: rows in the data's order, bottom first, and along each row
// stretches that do not overlap, left to right. Memory is constant; the time is that of the records read.
void RleWalk(const uint8_t* data, uint32_t size, int width, int height, bool fourBits, RleSpanSink& sink);

// Decodes `size` bytes of run-length data for a width x height picture (bottom row first in the data), four bits
// a pixel when `fourBits`. Reads nothing outside the size bytes.
void RleDecode(const uint8_t* data, uint32_t size, int width, int height, bool fourBits, const RleTarget& target);

}  // namespace qp

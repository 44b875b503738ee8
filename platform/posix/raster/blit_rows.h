// The row loops of unscaled copies into a 32-bit surface of the standard layout, the blits hosts make most and
// that must run near memory speed: a source of 1, 4, 8, 24 or 32 bits, with or without a mask of holes.
#pragma once

#include <cstdint>

#include "raster/index_rows.h"
#include "raster/surface.h"

namespace qp {

class FastRows32 {
 public:
  FastRows32() = default;
  FastRows32(const FastRows32&) = delete;
  FastRows32& operator=(const FastRows32&) = delete;
  // Orders the stores that went past the caches (see kStreamAfterBytes).
  ~FastRows32();

  // Readies the loops for a source whose index i stands for the destination value indexTable[i] (indexed
  // sources); holes says whether rows come with a mask. False when no fast loop serves the source.
  bool Prepare(const Surface& src, const uint32_t* indexTable, bool holes);

  // Copies n pixels of source row sy from column sx to destination row dy from column dx; where written is
  // given, only the pixels whose byte is not 0 are copied.
  void Row(const Surface& dst, const Surface& src, int dx, int dy, int sx, int sy, int n,
           const uint8_t* written) const;

 private:
  int bitCount_ = 0;
  mutable int64_t written_ = 0;  // bytes the rows have stored so far
  bool holes_ = false;
  uint32_t table_[256] = {};
  IndexTable32 indexed_;           // 8 and 4 bits
  uint32_t octets_[256][8] = {};   // 1 bit: the eight pixels of each source byte
};

}  // namespace qp

// The blit pipeline: raster operations as data and the row conversions (unscaled copies into 32-bit surfaces take
// the loops of blit_rows.cpp).
#include "blit.h"

#include "blit_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "palette.h"
#include "wide_math.h"

namespace qp {

// The result is built in a local before *out is written, so out may point at a or b. Rectangles
// that only share an edge count as empty, and *out is then all zeros.
bool IntersectRects(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *out = RECT{0, 0, 0, 0};
    return false;
  }
  *out = r;
  return true;
}

bool RopUsesSource(uint32_t rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  // Bit p*4 + s*2 + d of the code is the result for those pattern, source and destination bits.
  // Shifting by 2 lays the s = 1 results over the s = 0 ones; if they agree, the source has no
  // effect. 0xCC gives 0x33 against 0, so it reads the source; 0xF0 gives 0x30 twice, so it does
  // not.
  return ((code >> 2) & 0x33) != (code & 0x33);
}

RopData MakeRopData(uint32_t rop, uint32_t patternPixel) {
  const uint32_t code = (rop >> 16) & 0xFF;
  // Each truth-table bit is spread to a full mask, so one expression later handles all 32 bits of
  // a pixel at once.
  auto bit = [code](int p, int s, int d) -> uint32_t { return ((code >> (p * 4 + s * 2 + d)) & 1) ? ~0u : 0u; };
  auto select = [patternPixel](uint32_t ifSet, uint32_t ifClear) {
    return (patternPixel & ifSet) | (~patternPixel & ifClear);
  };
  RopData data;
  // With d = 0 the formula leaves just x, so x holds the results for a clear destination bit, and
  // a is set where setting that bit changes the result. Code 0x66 gives x0 = 0, x1 = ~0 and a0 =
  // a1 = ~0, which is d ^ s.
  data.x0 = select(bit(1, 0, 0), bit(0, 0, 0));
  data.x1 = select(bit(1, 1, 0), bit(0, 1, 0));
  data.a0 = select(bit(1, 0, 0) ^ bit(1, 0, 1), bit(0, 0, 0) ^ bit(0, 0, 1));
  data.a1 = select(bit(1, 1, 0) ^ bit(1, 1, 1), bit(0, 1, 0) ^ bit(0, 1, 1));
  data.usesSource = RopUsesSource(rop);
  // The same comparison as in RopUsesSource, with neighbouring bits that differ only in d.
  data.usesDest = ((code >> 1) & 0x55) != (code & 0x55);
  data.isSourceCopy = code == 0xCC;
  return data;
}

namespace {

// Turns source pixels into destination pixel values: through a table for indexed sources, through canonical
// colours otherwise, with a small cache in front of nearest-colour matching.
class SourceConverter {
 public:
  // The surfaces and options are kept by reference and must outlive the converter.
  SourceConverter(const Surface& dst, const Surface& src, int storedBitCount, const BlitOptions& options)
      : dst_(dst), src_(src), options_(options) {
    indexedSource_ = src.bitCount <= 8;
    // Here the canonical colours from readRgb already serve as destination values, so Convert can
    // stop after reading.
    rawCopy_ = src.bitCount == 32 && src.standard32 && dst.bitCount == 32 && dst.standard32 &&
               !options.monoDestination;
    if (indexedSource_) {
      const int entries = 1 << src.bitCount;
      // The colours of an indexed source are matched as they are (no 5-bit steps); a source with the
      // destination's own table keeps its values.
      if (options.monoDestination) {
        MonochromeValues(src, options.monoBackground, table_);
      } else {
        const bool sameTable = SameColorTable(dst, src, storedBitCount ? storedBitCount : src.bitCount);
        for (int i = 0; i < entries; ++i) {
          const uint32_t value = static_cast<uint32_t>(i);
          table_[i] = sameTable ? value : dst.ops->fromRgb(dst, src.ops->toRgb(src, value));
        }
      }
    }
    // Keys have 24 bits, so this filler matches none of them. With zeros instead, black would hit
    // an empty slot and return a value never looked up.
    std::fill(std::begin(cacheKey_), std::end(cacheKey_), 0xFFFFFFFFu);
  }

  bool indexedSource() const { return indexedSource_; }
  bool rawCopy() const { return rawCopy_; }
  const uint32_t* table() const { return table_; }

  // Converts n source pixels of row y from column x into dst values.
  void Convert(int x, int y, int n, uint32_t* out) {
    if (indexedSource_) {
      src_.ops->readRaw(src_, x, y, n, out);
      for (int i = 0; i < n; ++i) out[i] = table_[out[i]];
      return;
    }
    src_.ops->readRgb(src_, x, y, n, out);
    if (rawCopy_) return;
    for (int i = 0; i < n; ++i) out[i] = FromRgb(out[i]);
  }

  uint32_t FromRgb(uint32_t rgb) {
    if (options_.monoDestination) return MonoValue(rgb);
    if (dst_.bitCount > 8) return dst_.ops->fromRgb(dst_, rgb);
    const uint32_t key = rgb & 0xFFFFFF;
    // Each colour has one slot, and a newcomer overwrites the old entry. 0x000001 and 0x000800
    // both fall in slot 1; comparing the whole key keeps them apart, so a collision costs only
    // another lookup.
    const uint32_t slot = (key ^ (key >> 11) ^ (key >> 17)) & 1023;
    if (cacheKey_[slot] != key) {
      cacheKey_[slot] = key;
      cacheValue_[slot] = BlitColorIndex(dst_, key);
    }
    return cacheValue_[slot];
  }

  // Only the pixel's top byte is masked off, so monoBackground must have a zero top byte to match
  // anything.
  uint32_t MonoValue(uint32_t rgb) const { return (rgb & 0xFFFFFF) == options_.monoBackground ? 1u : 0u; }

 private:
  const Surface& dst_;
  const Surface& src_;
  const BlitOptions& options_;
  bool indexedSource_ = false;
  bool rawCopy_ = false;
  uint32_t table_[256] = {};
  uint32_t cacheKey_[1024];
  uint32_t cacheValue_[1024] = {};
};

inline uint32_t ApplyRop(const RopData& rop, uint32_t s, uint32_t d) {
  const uint32_t a = (s & rop.a1) | (~s & rop.a0);
  const uint32_t x = (s & rop.x1) | (~s & rop.x0);
  return (d & a) ^ x;
}

// Writes n converted source values to the destination row, through the raster operation and the holes mask.
void PutRow(const Surface& dst, int x, int y, int n, const uint32_t* values, const uint8_t* written,
            const RopData& rop, uint32_t* scratch) {
  // writeRaw stores all n pixels, so a row with holes cannot go this way, even for a plain copy.
  if (rop.isSourceCopy && !written) {
    dst.ops->writeRaw(dst, x, y, n, values);
    return;
  }
  dst.ops->readRaw(dst, x, y, n, scratch);
  for (int i = 0; i < n; ++i) {
    // A skipped entry keeps the destination value just read, and the write below puts it back
    // unchanged.
    if (written && !written[i]) continue;
    scratch[i] = ApplyRop(rop, values[i], scratch[i]);
  }
  dst.ops->writeRaw(dst, x, y, n, scratch);
}

}  // namespace

}  // namespace qp


// The blit pipeline: raster operations as data and the row conversions (unscaled copies into 32-bit surfaces take
// the loops of blit_rows.cpp).
#include "raster/blit.h"

#include "raster/blit_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/palette.h"
#include "raster/wide_math.h"

namespace qp {

bool IntersectRects(RECT* out, const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Right and bottom edges are exclusive, so rectangles that merely touch are empty: spans 0 to 10
  // and 10 to 20 give left 10 and right 10. The result is built in a local, so out may be one of
  // the inputs.
  if (r.left >= r.right || r.top >= r.bottom) {
    *out = RECT{0, 0, 0, 0};
    return false;
  }
  *out = r;
  return true;
}

bool RopUsesSource(uint32_t rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  // Bits 2, 3, 6 and 7 of the code are the results for a set source bit. Shifted down by two they
  // line up with those for a clear one, and any difference means the source matters. 0xCC compares
  // 0x33 with 0, so it does; 0xF0 compares 0x30 with 0x30, so it does not.
  return ((code >> 2) & 0x33) != (code & 0x33);
}

// Reduces the operation to (d & a) ^ x, with one pair of masks for clear source bits (a0, x0) and
// one for set bits (a1, x1). x is the result for a clear destination bit, and a tells whether a
// set one changes it. The pattern is folded in bit by bit, so ApplyRop never needs it. Code 0x88
// gives x0, x1 and a0 zero and a1 all ones, which is d & s.
RopData MakeRopData(uint32_t rop, uint32_t patternPixel) {
  const uint32_t code = (rop >> 16) & 0xFF;
  auto bit = [code](int p, int s, int d) -> uint32_t { return ((code >> (p * 4 + s * 2 + d)) & 1) ? ~0u : 0u; };
  auto select = [patternPixel](uint32_t ifSet, uint32_t ifClear) {
    return (patternPixel & ifSet) | (~patternPixel & ifClear);
  };
  RopData data;
  data.x0 = select(bit(1, 0, 0), bit(0, 0, 0));
  data.x1 = select(bit(1, 1, 0), bit(0, 1, 0));
  data.a0 = select(bit(1, 0, 0) ^ bit(1, 0, 1), bit(0, 0, 0) ^ bit(0, 0, 1));
  data.a1 = select(bit(1, 1, 0) ^ bit(1, 1, 1), bit(0, 1, 0) ^ bit(0, 1, 1));
  data.usesSource = RopUsesSource(rop);
  // The same test for the destination: odd bits of the code are the results for a set destination
  // bit, even bits those for a clear one.
  data.usesDest = ((code >> 1) & 0x55) != (code & 0x55);
  data.isSourceCopy = code == 0xCC;
  return data;
}

namespace {

// Turns source pixels into destination pixel values: through a table for indexed sources, through canonical
// colours otherwise, with a small cache in front of nearest-colour matching.
class SourceConverter {
 public:
  // The surfaces and options are kept by reference, so they must outlive the converter.
  SourceConverter(const Surface& dst, const Surface& src, int storedBitCount, const BlitOptions& options)
      : dst_(dst), src_(src), options_(options) {
    indexedSource_ = src.bitCount <= 8;
    // Both sides share the standard 32-bit layout, so Convert can leave the pixels as readRgb
    // delivers them.
    rawCopy_ = src.bitCount == 32 && src.standard32 && dst.bitCount == 32 && dst.standard32 &&
               !options.monoDestination;
    if (indexedSource_) {
      const int entries = 1 << src.bitCount;
      // The colours of an indexed source are matched as they are (no 5-bit steps); a source with the
      // destination's own table keeps its values.
      if (options.monoDestination) {
        MonochromeValues(src, options.monoBackground, table_);
      } else {
        // A storedBitCount of 0 stands for the source surface's own depth.
        const bool sameTable = SameColorTable(dst, src, storedBitCount ? storedBitCount : src.bitCount);
        for (int i = 0; i < entries; ++i) {
          const uint32_t value = static_cast<uint32_t>(i);
          table_[i] = sameTable ? value : dst.ops->fromRgb(dst, src.ops->toRgb(src, value));
        }
      }
    }
    // Keys are masked to 24 bits, so this value matches none of them and every slot starts out
    // empty.
    std::fill(std::begin(cacheKey_), std::end(cacheKey_), 0xFFFFFFFFu);
  }

  bool indexedSource() const { return indexedSource_; }
  bool rawCopy() const { return rawCopy_; }
  const uint32_t* table() const { return table_; }

  // Converts n source pixels of row y from column x into dst values.
  void Convert(int x, int y, int n, uint32_t* out) {
    if (indexedSource_) {
      // The raw indexes land in out and are then replaced in place by their table values, so no
      // second buffer is needed.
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
    // Folds the high bits into a 10-bit slot number: 0xFF0000 goes to slot 927. Colours that share
    // a slot simply replace one another, because the full key is compared before a value is used.
    const uint32_t slot = (key ^ (key >> 11) ^ (key >> 17)) & 1023;
    if (cacheKey_[slot] != key) {
      cacheKey_[slot] = key;
      cacheValue_[slot] = BlitColorIndex(dst_, key);
    }
    return cacheValue_[slot];
  }

  // Only the pixel is masked, so monoBackground must have a clear top byte to match anything.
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

// Each source bit picks its own pair of masks. With code 0x66 both a masks are all ones, x0 is 0
// and x1 all ones, so source 1100 and destination 1010 give 0110.
inline uint32_t ApplyRop(const RopData& rop, uint32_t s, uint32_t d) {
  const uint32_t a = (s & rop.a1) | (~s & rop.a0);
  const uint32_t x = (s & rop.x1) | (~s & rop.x0);
  return (d & a) ^ x;
}

// Writes n converted source values to the destination row, through the raster operation and the holes mask.
void PutRow(const Surface& dst, int x, int y, int n, const uint32_t* values, const uint8_t* written,
            const RopData& rop, uint32_t* scratch) {
  // A plain copy without a mask depends on nothing in the destination, so the read is skipped.
  if (rop.isSourceCopy && !written) {
    dst.ops->writeRaw(dst, x, y, n, values);
    return;
  }
  dst.ops->readRaw(dst, x, y, n, scratch);
  for (int i = 0; i < n; ++i) {
    // A skipped pixel keeps the value just read into scratch, and the write below puts it back
    // unchanged.
    if (written && !written[i]) continue;
    scratch[i] = ApplyRop(rop, values[i], scratch[i]);
  }
  dst.ops->writeRaw(dst, x, y, n, scratch);
}

// Source columns read into one buffer per source row, when their span is not much wider than the visible part;
// wider spans (a shrink of a huge picture) are read run by run in pieces of this many pixels.
constexpr int64_t kPieceLength = 4096;

// The values (destination format) of one source row for every drawn column: the AND of each column's run.
class RowGatherer {
 public:
  // There must be at least one column, since the first run seeds the bounds; Blit returns early
  // when nothing is drawn.
  RowGatherer(const AxisMap& x, const PixelRange& columns, SourceConverter& converter)
      : converter_(converter), runs_(static_cast<size_t>(columns.size())) {
    for (int64_t d = columns.low; d < columns.high; ++d) runs_[static_cast<size_t>(d - columns.low)] = SourceOf(x, d);
    low_ = runs_.front().first;
    high_ = low_;
    for (const SourceRun& run : runs_) {
      // Both ends are searched for because a mirrored axis yields its runs in descending order.
      low_ = std::min(low_, run.first);
      high_ = std::max(high_, run.first + run.count);
    }
    // For 100 columns the limit is 4096 pixels: a span of 3000 is converted once per row, while
    // one of 10000 is read run by run through a 4096-pixel buffer.
    whole_ = high_ - low_ <= std::max<int64_t>(4 * columns.size(), kPieceLength);
    buffer_.resize(static_cast<size_t>(whole_ ? high_ - low_ : std::min(high_ - low_, kPieceLength)));
  }

  void Gather(int sourceRow, uint32_t* out) {
    if (whole_) {
      converter_.Convert(static_cast<int>(low_), sourceRow, static_cast<int>(high_ - low_), buffer_.data());
      for (size_t i = 0; i < runs_.size(); ++i) {
        const uint32_t* p = buffer_.data() + (runs_[i].first - low_);
        uint32_t value = p[0];
        // The AND works on converted destination values, not on source colours. On a monochrome
        // destination a single 0 therefore makes the whole run 0.
        for (int64_t k = 1; k < runs_[i].count; ++k) value &= p[k];
        out[i] = value;
      }
      return;
    }
    for (size_t i = 0; i < runs_.size(); ++i) {
      // All ones leave the first AND unchanged, so the pieces of a run can be joined without a
      // special first step.
      uint32_t value = ~0u;
      for (int64_t at = runs_[i].first, end = runs_[i].first + runs_[i].count; at < end;) {
        const int n = static_cast<int>(std::min<int64_t>(end - at, kPieceLength));
        converter_.Convert(static_cast<int>(at), sourceRow, n, buffer_.data());
        for (int k = 0; k < n; ++k) value &= buffer_[static_cast<size_t>(k)];
        at += n;
      }
      out[i] = value;
    }
  }

 private:
  SourceConverter& converter_;
  std::vector<SourceRun> runs_;
  int64_t low_ = 0, high_ = 0;
  bool whole_ = true;
  std::vector<uint32_t> buffer_;
};

}  // namespace

void BlitIndexValues(const Surface& dst, const Surface& src, int storedBitCount, const BlitOptions& options,
                     uint32_t* values) {
  const SourceConverter converter(dst, src, storedBitCount, options);
  // The caller's array must hold 256 values whatever the source depth. A source deeper than 8 bits
  // never fills the table, so it yields zeros.
  std::copy_n(converter.table(), 256, values);
}

void BlitPutRow(const Surface& dst, int x, int y, int n, const uint32_t* values, const RopData& rop,
                uint32_t* scratch) {
  PutRow(dst, x, y, n, values, nullptr, rop, scratch);
}

// Clips both axes to the visible rectangle, then takes one of three ways: no source at all,
// columns that map one to one, or columns that are scaled or mirrored. The last two convert rows
// to destination values, AND together the source rows that share a destination row, and write
// through PutRow, except where the fast 32-bit loops apply.
void Blit(const Surface& dst, const RECT& visible, const AxisMap& x, const AxisMap& y, const BlitSource& source,
          const RopData& rop, const BlitOptions& options) {
  const PixelRange columns = DrawnPixels(x, visible.left, visible.right);
  const PixelRange rows = DrawnPixels(y, visible.top, visible.bottom);
  if (columns.size() <= 0 || rows.size() <= 0) return;
  const int dx = static_cast<int>(columns.low);
  const int n = static_cast<int>(columns.size());
  std::vector<uint32_t> values(static_cast<size_t>(n)), scratch(static_cast<size_t>(n));

  // The values were created as zeros and stay so, which makes ApplyRop use a0 and x0. An operation
  // that does want a source but has no surface thus sees zero bits.
  if (!rop.usesSource || !source.surface) {
    for (int64_t row = rows.low; row < rows.high; ++row)
      PutRow(dst, dx, static_cast<int>(row), n, values.data(), nullptr, rop, scratch.data());
    return;
  }
  const Surface& src = *source.surface;
  SourceConverter converter(dst, src, source.storedBitCount, options);

  // Unscaled and unmirrored along a row: one run of source columns, read straight.
  const bool straightColumns = !x.mirrored && x.dest.size() == x.source.size();
  if (straightColumns) {
    // Only the first drawn column is mapped; the other n - 1 follow it in the source.
    const int sx = static_cast<int>(SourceOf(x, columns.low).first);
    const bool holes = source.written != nullptr;
    FastRows32 fast;
    // Prepare comes last, so it is only asked once the operation and the destination qualify; if
    // it declines, the general path below does the work.
    const bool useFast = rop.isSourceCopy && dst.bitCount == 32 && dst.standard32 && !options.monoDestination &&
                         fast.Prepare(src, converter.table(), holes);
    std::vector<uint32_t> band;
    const bool straightRows = !y.mirrored && y.dest.size() == y.source.size();
    // With the source starting at 5 and the destination at 20 the shift is -15, so destination row
    // 22 reads source row 7.
    const int64_t rowShift = y.source.low - y.dest.low;
    for (int64_t row = rows.low; row < rows.high; ++row) {
      const SourceRun rowRun = straightRows ? SourceRun{row + rowShift, 1} : SourceOf(y, row);
      const int dy = static_cast<int>(row);
      if (rowRun.count == 1) {
        const int sy = static_cast<int>(rowRun.first);
        // The mask is addressed by source position, not destination position. The cast makes the
        // row offset a pointer-sized product.
        const uint8_t* written =
            holes ? source.written + source.writtenOrigin + static_cast<ptrdiff_t>(sy) * source.writtenStride + sx
                  : nullptr;
        if (useFast) {
          fast.Row(dst, src, dx, dy, sx, sy, n, written);
          continue;
        }
        converter.Convert(sx, sy, n, values.data());
        PutRow(dst, dx, dy, n, values.data(), written, rop, scratch.data());
        continue;
      }
      // Rows shrink together: the AND of the group's rows.
      band.resize(static_cast<size_t>(n));
      converter.Convert(sx, static_cast<int>(rowRun.first), n, values.data());
      for (int64_t k = 1; k < rowRun.count; ++k) {
        converter.Convert(sx, static_cast<int>(rowRun.first + k), n, band.data());
        for (int i = 0; i < n; ++i) values[static_cast<size_t>(i)] &= band[static_cast<size_t>(i)];
      }
      PutRow(dst, dx, dy, n, values.data(), nullptr, rop, scratch.data());
    }
    return;
  }

  // Scaled or mirrored columns: the runs are worked out once here and reused for every row.
  RowGatherer gatherer(x, columns, converter);
  std::vector<uint32_t> band(static_cast<size_t>(n));
  for (int64_t row = rows.low; row < rows.high; ++row) {
    const SourceRun rowRun = SourceOf(y, row);
    gatherer.Gather(static_cast<int>(rowRun.first), values.data());
    for (int64_t k = 1; k < rowRun.count; ++k) {
      gatherer.Gather(static_cast<int>(rowRun.first + k), band.data());
      // Columns were already combined by Gather, so this completes the AND over the whole block:
      // shrinking by two both ways combines four source pixels into one.
      for (int i = 0; i < n; ++i) values[static_cast<size_t>(i)] &= band[static_cast<size_t>(i)];
    }
    PutRow(dst, dx, static_cast<int>(row), n, values.data(), nullptr, rop, scratch.data());
  }
}

}  // namespace qp

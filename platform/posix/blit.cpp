// The blit pipeline: raster operations as data and the row loops (unscaled copies into 32-bit surfaces take the
// loops of blit_rows.cpp). The clip stage is in blit_clip.cpp.
#include "blit.h"

#include "blit_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "palette.h"
#include "wide_math.h"

namespace qp {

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
  return ((code >> 2) & 0x33) != (code & 0x33);
}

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
  data.usesDest = ((code >> 1) & 0x55) != (code & 0x55);
  data.isSourceCopy = code == 0xCC;
  return data;
}

namespace {

// Turns source pixels into destination pixel values: through a table for indexed sources, through canonical
// colours otherwise, with a small cache in front of nearest-colour matching.
class SourceConverter {
 public:
  SourceConverter(const Surface& dst, const Surface& src, int storedBitCount, const BlitOptions& options)
      : dst_(dst), src_(src), options_(options) {
    indexedSource_ = src.bitCount <= 8;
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
    const uint32_t slot = (key ^ (key >> 11) ^ (key >> 17)) & 1023;
    if (cacheKey_[slot] != key) {
      cacheKey_[slot] = key;
      cacheValue_[slot] = BlitColorIndex(dst_, key);
    }
    return cacheValue_[slot];
  }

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
  if (rop.isSourceCopy && !written) {
    dst.ops->writeRaw(dst, x, y, n, values);
    return;
  }
  dst.ops->readRaw(dst, x, y, n, scratch);
  for (int i = 0; i < n; ++i) {
    if (written && !written[i]) continue;
    scratch[i] = ApplyRop(rop, values[i], scratch[i]);
  }
  dst.ops->writeRaw(dst, x, y, n, scratch);
}

}  // namespace

void Blit(const Surface& dst, const BlitCoords& d, const BlitSource& source, const BlitCoords& s, const RopData& rop,
          const BlitOptions& options) {
  const RECT& vis = d.visrect;
  const int n = vis.right - vis.left;
  if (n <= 0 || vis.bottom <= vis.top) return;
  const Surface* src = source.surface;
  std::vector<uint32_t> values(static_cast<size_t>(n)), scratch(static_cast<size_t>(n));

  if (!rop.usesSource || !src) {
    for (int y = vis.top; y < vis.bottom; ++y) {
      std::fill(values.begin(), values.end(), 0u);
      PutRow(dst, vis.left, y, n, values.data(), nullptr, rop, scratch.data());
    }
    return;
  }

  SourceConverter converter(dst, *src, source.storedBitCount, options);
  const bool unscaled = d.width == s.width && d.height == s.height;
  if (unscaled) {
    // Both rectangles may lie far out; their offset, the one between two visible pixels, is small.
    const int offsetX = static_cast<int>(s.x - d.x), offsetY = static_cast<int>(s.y - d.y);
    FastRows32 fast;
    const bool fast32 = dst.bitCount == 32 && dst.standard32 && rop.isSourceCopy && !options.monoDestination &&
                        (src->bitCount != 32 || converter.rawCopy()) &&
                        fast.Prepare(*src, converter.table(), source.written != nullptr);
    for (int y = vis.top; y < vis.bottom; ++y) {
      const int sy = y + offsetY;
      const int sx = vis.left + offsetX;
      const uint8_t* written =
          source.written ? source.written + (source.writtenOrigin + static_cast<ptrdiff_t>(sy) * source.writtenStride + sx)
                         : nullptr;
      if (fast32) {
        fast.Row(dst, *src, vis.left, y, sx, sy, n, written);
        continue;
      }
      converter.Convert(sx, sy, n, values.data());
      PutRow(dst, vis.left, y, n, values.data(), written, rop, scratch.data());
    }
    return;
  }

  // Scaled or mirrored. Each destination pixel takes a group of source pixels along each axis: one pixel when
  // enlarging (GDI's rounding: the source offset is ((2k + 1) * S - 1) / 2D), several when shrinking, combined
  // with AND as GDI's default stretch mode (BLACKONWHITE) does. A mirrored axis counts its groups from the far end.
  struct Box {
    int64_t left, top, right, bottom;
  };
  auto box = [](const BlitCoords& c) {
    const int64_t left = SpanLow(c.x, c.width), top = SpanLow(c.y, c.height);
    return Box{left, top, left + (c.width < 0 ? -c.width : c.width), top + (c.height < 0 ? -c.height : c.height)};
  };
  const Box db = box(d), sb = box(s);
  struct Axis {
    int64_t destLength, sourceLength, sourceStart;
    bool mirrored;
    int visibleStart, visibleEnd;  // source pixels that may be read
    // The source pixels [*first, *last) of destination offset k, cut to the visible ones.
    bool Group(int64_t k, int* first, int* last) const {
      int64_t begin, end;
      if (destLength >= sourceLength) {
        const int64_t j = mirrored ? destLength - 1 - k : k;
        begin = MulAddDiv(2 * j + 1, sourceLength, -1, 2 * destLength);
        end = begin + 1;
      } else {
        // Group g starts at ceil((2 S g + 1 - D) / 2D), or 0 when that is not positive: only for g = 0, as
        // S > D here.
        auto start = [this](int64_t g) -> int64_t {
          if (g <= 0) return 0;
          return MulAddDiv(2 * sourceLength, g, destLength, 2 * destLength);
        };
        begin = start(k);
        end = std::min<int64_t>(start(k + 1), sourceLength);
        // Mirrored, a shrink reflects these groups in the source rather than taking them in reverse order; the
        // two differ when the groups are uneven (sx420: seven columns onto two, mirrored, give 6 to 3 and 2 to 0,
        // not 6 to 4 and 3 to 0).
        if (mirrored) {
          const int64_t reflectedBegin = sourceLength - end;
          end = sourceLength - begin;
          begin = reflectedBegin;
        }
      }
      begin = std::max<int64_t>(begin + sourceStart, visibleStart);
      end = std::min<int64_t>(end + sourceStart, visibleEnd);
      *first = static_cast<int>(begin);
      *last = static_cast<int>(end);
      return begin < end;
    }
  };
  const Axis across{db.right - db.left, sb.right - sb.left, sb.left, (d.width < 0) != (s.width < 0),
                    static_cast<int>(s.visrect.left), static_cast<int>(s.visrect.right)};
  const Axis down{db.bottom - db.top, sb.bottom - sb.top, sb.top, (d.height < 0) != (s.height < 0),
                  static_cast<int>(s.visrect.top), static_cast<int>(s.visrect.bottom)};
  const int spanLeft = s.visrect.left, spanWidth = s.visrect.right - s.visrect.left;
  if (spanWidth <= 0) return;
  // The visible rectangle carries GDI's one-pixel allowance for rounding; pixels outside the destination
  // rectangle itself are never drawn.
  std::vector<int> firstColumn(static_cast<size_t>(n)), lastColumn(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int x = vis.left + i;
    int first = 0, last = 0;
    if (x >= db.left && x < db.right) across.Group(x - db.left, &first, &last);
    firstColumn[static_cast<size_t>(i)] = first;
    lastColumn[static_cast<size_t>(i)] = last;
  }
  std::vector<uint32_t> sourceRow(static_cast<size_t>(spanWidth));
  std::vector<uint8_t> mask(static_cast<size_t>(n));
  const int rowsFrom = static_cast<int>(std::max<int64_t>(vis.top, db.top));
  const int rowsTo = static_cast<int>(std::min<int64_t>(vis.bottom, db.bottom));
  for (int y = rowsFrom; y < rowsTo; ++y) {
    int firstRow, lastRow;
    if (!down.Group(y - db.top, &firstRow, &lastRow)) continue;
    std::fill(mask.begin(), mask.end(), uint8_t{0});
    for (int sy = firstRow; sy < lastRow; ++sy) {
      converter.Convert(spanLeft, sy, spanWidth, sourceRow.data());
      for (int i = 0; i < n; ++i) {
        const int first = firstColumn[static_cast<size_t>(i)], last = lastColumn[static_cast<size_t>(i)];
        if (first >= last) continue;
        uint32_t value = sourceRow[static_cast<size_t>(first - spanLeft)];
        for (int sx = first + 1; sx < last; ++sx) value &= sourceRow[static_cast<size_t>(sx - spanLeft)];
        uint32_t& out = values[static_cast<size_t>(i)];
        out = mask[static_cast<size_t>(i)] ? (out & value) : value;
        mask[static_cast<size_t>(i)] = 1;
      }
    }
    PutRow(dst, vis.left, y, n, values.data(), mask.data(), rop, scratch.data());
  }
}

}  // namespace qp


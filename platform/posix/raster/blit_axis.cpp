#include "raster/blit_axis.h"

#include <algorithm>

#if !defined(__SIZEOF_INT128__)
#error "the blit axis forms 128-bit products; this compiler has no 128-bit integer"
#endif

namespace qp {

namespace {

using Wide = __int128;

// floor(numerator / denominator) for numerator >= 0, denominator > 0. Offsets reach 2^33 and extents 2^32, so the
// products are formed in 128 bits; every quotient here is at most an extent and fits 64 bits.
int64_t FloorQuotient(Wide numerator, Wide denominator) { return static_cast<int64_t>(numerator / denominator); }
int64_t CeilQuotient(Wide numerator, Wide denominator) {
  return static_cast<int64_t>((numerator + denominator - 1) / denominator);
}

// Enlarging (at least as many destination pixels as source pixels), destination offset k takes the source pixel
// under its centre, a centre on a boundary taking the pixel before it: 3 -> 5 is 0 0 1 2 2, 2 -> 3 is 0 0 1
// (sx242, sx233, sx152: 9 -> 14 is 0 0 1 2 2 3 4 4 5 6 6 7 8 8).
int64_t CentrePick(int64_t k, int64_t destCount, int64_t sourceCount) {
  return FloorQuotient(static_cast<Wide>(2 * k + 1) * sourceCount - 1, static_cast<Wide>(2) * destCount);
}

// Shrinking, destination offset k takes the source offsets [Boundary(k), Boundary(k + 1)): the destination's pixel
// edges scaled onto the source and rounded half up, so 5 -> 3 groups {0, 1} {2} {3, 4} and 9 -> 7 groups {0} {1, 2}
// {3} {4} {5} {6, 7} {8}. GDI's default stretch mode ANDs a group's pixels together (sx221, sx240, sx241).
int64_t Boundary(int64_t k, int64_t destCount, int64_t sourceCount) {
  return FloorQuotient(static_cast<Wide>(2 * k) * sourceCount + destCount, static_cast<Wide>(2) * destCount);
}

// The source offsets [low, high) of position k (0 <= k < destination count) before the picture cuts them. Each
// negative extent reverses its own side, and as the rounding is not symmetric the two reversals differ:
//   a negative destination reverses the positions, k taking what AD - 1 - k takes unreversed (mir32: 3 -> 2 to a
//     negative width takes {3} then {1, 2}; mir112, mir344 and the other mir cases shrinking 3 or 5 to 2);
//   a negative source reverses the offsets, reading each run from the far end (sx348: 3 -> 2 from a negative
//     width takes {3, 2} then {1}, sx420; mir330: 2 -> 3 rows from a negative height takes 1 1 0, where
//     reversing the positions would give 1 0 0);
//   both negative, both apply: counted back from both starts, 2 -> 3 rows take the start row twice, then the one
//     before it (mir341, where that one is off the picture and its row is left alone).
// Where the rounding is symmetric the two give the same runs (sx225, sx216: 2 -> 14 mirrored is seven 1s then
// seven 0s either way).
void PositionRun(const AxisMap& axis, int64_t k, int64_t* low, int64_t* high) {
  const int64_t dest = axis.dest.size(), source = axis.source.size();
  const int64_t j = axis.destReversed ? dest - 1 - k : k;
  int64_t first, end;
  if (dest == source) {  // CentrePick without the division
    first = j;
    end = j + 1;
  } else if (dest > source) {
    first = CentrePick(j, dest, source);
    end = first + 1;
  } else {
    first = Boundary(j, dest, source);
    end = Boundary(j + 1, dest, source);
  }
  *low = axis.sourceReversed ? source - end : first;
  *high = axis.sourceReversed ? source - first : end;
}

// The first k in [low, high) for which the monotone predicate holds (high when none).
template <typename Predicate>
int64_t FirstWhere(int64_t low, int64_t high, Predicate holds) {
  while (low < high) {
    const int64_t middle = low + (high - low) / 2;
    if (holds(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace

PixelRange PixelsCovered(int64_t start, int64_t extent, bool includeStart) {
  if (extent >= 0) return PixelRange{start, start + extent};
  const int64_t end = includeStart ? start + 1 : start;
  return PixelRange{end + extent, end};
}

// A mirrored blit that the picture cuts is not simply clipped: GDI measures the source's overhang at each end in
// destination pixels, as though the blit were not mirrored, rounding down at the end the source starts from (the
// given start: the low end for a positive source extent, the high end for a negative one) and up at the other,
// and the drawing moves by the difference of the two:
//   displacement = overhang(high end) - overhang(low end)
// after which a destination pixel shows what the unclipped mirrored blit has at its offset plus the displacement,
// and is drawn if that lies in the picture. Cases: sx234 (14 from a 9-wide source sticking out 2 at the right:
// moves by 4), sx575 (the same with negative source width: 3), sx413 and sx136 (overhang at the left, -4 and -3),
// sx153 and sx494 (both ends), sy153 (rows). A negative source extent whose start is the picture's width (one past
// its last pixel) counts as sticking out only when the other end does too (sx502, sx503, sx511 against sx494).
// When the two overhangs cover the whole destination of a negative source extent, GDI draws nothing and reports 0
// (sx167, sx168, sx176, sx185; with a negative destination extent instead it reports the lines: sx237).
AxisMap MapAxis(PixelRange dest, PixelRange source, bool destNegative, bool sourceNegative, int64_t pictureSize) {
  AxisMap axis;
  axis.dest = dest;
  axis.source = source;
  axis.pictureSize = pictureSize;
  axis.mirrored = destNegative != sourceNegative;
  axis.destReversed = destNegative;
  axis.sourceReversed = sourceNegative;
  const int64_t destCount = dest.size(), sourceCount = source.size();
  if (!axis.mirrored || destCount <= 0 || sourceCount <= 0) return axis;
  const int64_t rawHigh = sourceNegative ? source.high - 1 : source.high;
  if (source.low >= 0 && rawHigh <= pictureSize) return axis;
  const int64_t lowOverhang = std::clamp<int64_t>(-source.low, 0, sourceCount);
  const int64_t highOverhang = std::clamp<int64_t>(source.high - pictureSize, 0, sourceCount);
  auto down = [&](int64_t overhang) { return FloorQuotient(static_cast<Wide>(overhang) * destCount, sourceCount); };
  auto up = [&](int64_t overhang) { return CeilQuotient(static_cast<Wide>(overhang) * destCount, sourceCount); };
  const int64_t lowCut = sourceNegative ? up(lowOverhang) : down(lowOverhang);
  const int64_t highCut = sourceNegative ? down(highOverhang) : up(highOverhang);
  axis.displacement = highCut - lowCut;
  axis.destEmptied = sourceNegative && lowCut + highCut >= destCount;
  return axis;
}

AxisMap UnboundAxis(PixelRange dest) {
  AxisMap axis;
  axis.dest = dest;
  axis.source = dest;
  axis.boundless = true;
  return axis;
}

SourceRun SourceOf(const AxisMap& axis, int64_t d) {
  const int64_t i = d - axis.dest.low;
  if (i < 0 || i >= axis.dest.size()) return SourceRun{};
  if (axis.boundless) return SourceRun{d, 1};
  if (axis.source.size() <= 0) return SourceRun{};
  const int64_t k = axis.mirrored ? i + axis.displacement : i;
  if (k < 0 || k >= axis.dest.size()) return SourceRun{};
  int64_t low, high;
  PositionRun(axis, k, &low, &high);
  low = std::max<int64_t>(axis.source.low + low, 0);
  high = std::min<int64_t>(axis.source.low + high, axis.pictureSize);
  if (low >= high) return SourceRun{};
  return SourceRun{low, high - low};
}

PixelRange DrawnPixels(const AxisMap& axis, int64_t clipLow, int64_t clipHigh) {
  const int64_t count = axis.dest.size();
  int64_t first = 0, last = count;  // positions k with a source pixel: [first, last)
  if (!axis.boundless) {
    if (axis.source.size() <= 0 || count <= 0) return PixelRange{};
    const int64_t base = axis.source.low, size = axis.pictureSize;
    auto low = [&](int64_t k) { int64_t l, h; PositionRun(axis, k, &l, &h); return base + l; };
    auto high = [&](int64_t k) { int64_t l, h; PositionRun(axis, k, &l, &h); return base + h; };
    // Runs move monotonically with k: forward unmirrored, backward mirrored.
    if (!axis.mirrored) {
      first = FirstWhere(0, count, [&](int64_t k) { return high(k) > 0; });
      last = FirstWhere(first, count, [&](int64_t k) { return low(k) >= size; });
    } else {
      first = FirstWhere(0, count, [&](int64_t k) { return low(k) < size; });
      last = FirstWhere(first, count, [&](int64_t k) { return high(k) <= 0; });
    }
  }
  const int64_t shift = axis.mirrored ? axis.displacement : 0;
  PixelRange drawn{axis.dest.low + std::max<int64_t>(first - shift, 0),
                   axis.dest.low + std::min<int64_t>(last - shift, count)};
  drawn.low = std::max(drawn.low, clipLow);
  drawn.high = std::min(drawn.high, clipHigh);
  if (drawn.low >= drawn.high) return PixelRange{};
  return drawn;
}

bool MissesPicture(const AxisMap& axis) {
  return axis.source.size() <= 0 || std::max<int64_t>(axis.source.low, 0) >= std::min(axis.source.high,
                                                                                      axis.pictureSize);
}

}  // namespace qp

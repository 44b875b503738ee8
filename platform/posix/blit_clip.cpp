// The clip stage of a blit: which destination pixels a stretch or copy can reach, and which source pixels it may
// read. The axes are independent, so each is worked out alone on a span: where the rectangle starts, its signed
// extent, and the interval of it that can be seen (inside the picture or surface, and the clip).
//
// The rules are GDI's as recorded in tests/gdi/data/blit_table.txt; the odd ones name cases of that table.
#include "blit.h"

#include <algorithm>
#include <climits>

#include "wide_math.h"

namespace qp {

namespace {

struct Interval {
  int64_t lo = 0, hi = 0;  // [lo, hi)
  bool empty() const { return lo >= hi; }
};

struct Span {
  int64_t start = 0, extent = 0;
  Interval visible;
};

Interval Meet(const Interval& a, const Interval& b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }
Interval Moved(const Interval& v, int64_t by) { return {v.lo + by, v.hi + by}; }

// The pixels of a span: [start, start + extent), or for a negative extent the |extent| pixels that end at start.
Interval Covered(int64_t start, int64_t extent) {
  return extent >= 0 ? Interval{start, start + extent} : Interval{start + extent + 1, start + 1};
}

// Offsets along a span are counted from its edge on the start side: start itself, or start + 1 for a negative
// extent (whose pixels lie before that edge).
int64_t Edge(const Span& s) { return s.extent < 0 ? s.start + 1 : s.start; }

// Offsets carried from one span's scale to another's: each end multiplied by to / from, rounded toward zero, and
// put in order again when the signs differ. The products may pass 64 bits.
Interval Rescale(const Interval& v, int64_t to, int64_t from) {
  const int64_t a = MulAddDiv(v.lo, to, 0, from), b = MulAddDiv(v.hi, to, 0, from);
  return {std::min(a, b), std::max(a, b)};
}

// One pixel more on each side: rounding may bring a neighbour of the exact interval into play (without it, a
// third of the stretched cases of the table differ, sx162 the first).
Interval Widened(const Interval& v) { return {v.lo - 1, v.hi + 1}; }

// Equal extents: the two spans are one translation apart.
BlitClip ClipCopy(Span& dst, Span& src) {
  const int64_t shift = dst.start - src.start;
  const Interval seen = Meet(dst.visible, Moved(src.visible, shift));
  if (seen.empty()) return BlitClip::kNothing;
  dst.visible = seen;
  src.visible = Moved(seen, -shift);
  return BlitClip::kVisible;
}

// A mirrored stretch whose source sticks out of the picture: GDI places the visible part of the source where it
// would fall without the mirror, and moves the destination span with it. sx170 stretches the one visible column
// of a source from 0 leftwards (width -9) over 14 pixels: it lands at the far end, pixel 29, not at 16; sx72 shows
// the same for a source from -8 rightwards into a destination of negative width. For a source of negative width
// "sticking out" at the start side means starting beyond the visible end, not on it (sx502 starts on it).
bool PlacedUnmirrored(const Span& dst, const Span& src) {
  if ((src.extent < 0) == (dst.extent < 0)) return false;
  const Interval covered = Covered(src.start, src.extent);
  if (src.extent < 0) return covered.lo < src.visible.lo || src.start > src.visible.hi;
  return covered.lo < src.visible.lo || covered.hi > src.visible.hi;
}

BlitClip ClipStretch(Span& dst, Span& src) {
  // The source's visible pixels, as offsets of the destination span.
  const Interval reached = Rescale(Moved(src.visible, -Edge(src)), dst.extent, src.extent);
  if (PlacedUnmirrored(dst, src)) {
    const Interval before = Covered(dst.start, dst.extent);
    dst.start += dst.extent - reached.lo - reached.hi;
    // Moved clear of where it was, a destination of a source with negative width makes StretchDIBits fail
    // (sx167 to sx169 report 0: the one visible column of 9 shrinks to nothing and moves past the end).
    if (src.extent < 0 && Meet(Covered(dst.start, dst.extent), before).empty()) return BlitClip::kRefused;
  }
  dst.visible = Meet(Widened(Moved(reached, dst.start)), dst.visible);
  if (dst.visible.empty()) return BlitClip::kNothing;
  // And back: the source pixels that the visible destination pixels may read.
  const Interval read = Rescale(Moved(dst.visible, -Edge(dst)), src.extent, dst.extent);
  src.visible = Meet(Widened(Moved(read, src.start)), src.visible);
  return src.visible.empty() ? BlitClip::kNothing : BlitClip::kVisible;
}

BlitClip ClipSpans(Span& dst, Span& src) {
  return dst.extent == src.extent ? ClipCopy(dst, src) : ClipStretch(dst, src);
}

}  // namespace

RECT BoundingRect(int64_t x, int64_t y, int64_t width, int64_t height) {
  auto cut = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
  const Interval across = Covered(x, width), down = Covered(y, height);
  return RECT{cut(across.lo), cut(down.lo), cut(across.hi), cut(down.hi)};
}

BlitClip ClipBlit(BlitCoords& dst, BlitCoords& src) {
  Span dx{dst.x, dst.width, {dst.visrect.left, dst.visrect.right}};
  Span sx{src.x, src.width, {src.visrect.left, src.visrect.right}};
  Span dy{dst.y, dst.height, {dst.visrect.top, dst.visrect.bottom}};
  Span sy{src.y, src.height, {src.visrect.top, src.visrect.bottom}};
  const BlitClip across = ClipSpans(dx, sx);
  if (across != BlitClip::kVisible) return across;
  const BlitClip down = ClipSpans(dy, sy);
  if (down != BlitClip::kVisible) return down;
  dst.x = dx.start;
  dst.y = dy.start;
  dst.visrect = RECT{static_cast<LONG>(dx.visible.lo), static_cast<LONG>(dy.visible.lo),
                     static_cast<LONG>(dx.visible.hi), static_cast<LONG>(dy.visible.hi)};
  src.visrect = RECT{static_cast<LONG>(sx.visible.lo), static_cast<LONG>(sy.visible.lo),
                     static_cast<LONG>(sx.visible.hi), static_cast<LONG>(sy.visible.hi)};
  return BlitClip::kVisible;
}

bool IntersectVisRectangles(BlitCoords& dst, BlitCoords& src) { return ClipBlit(dst, src) == BlitClip::kVisible; }

}  // namespace qp

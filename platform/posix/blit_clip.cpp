// The clip stage of a blit: which destination pixels a stretch or copy can reach, and which source pixels it may
// read. The two axes are independent, so each is worked out alone on a span: where the rectangle starts, its
// signed extent, and the interval of it that can be seen (the picture or surface, the clip).
//
// The rules are those of GDI as recorded in tests/gdi/data/blit_table.txt; cases are named by their line there.
#include "blit.h"

#include <algorithm>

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

// The pixels of a span: [start, start + extent), or for a negative extent the |extent| pixels that end at start.
Interval Covered(int64_t start, int64_t extent) {
  return extent >= 0 ? Interval{start, start + extent} : Interval{start + extent + 1, start + 1};
}

// Offsets along a span are counted from its edge on the start side: start itself, or start + 1 for a negative
// extent (its pixels lie before that edge).
int64_t Edge(const Span& s) { return s.extent < 0 ? s.start + 1 : s.start; }

// An interval of offsets carried from one span's scale to another's: each end multiplied by to / from, rounded
// toward zero, and put in order again when the signs differ.
Interval Rescale(const Interval& v, int64_t to, int64_t from) {
  const int64_t a = v.lo * to / from, b = v.hi * to / from;
  return {std::min(a, b), std::max(a, b)};
}

// One pixel more on each side: rounding may bring a neighbour of the exact interval into play.
Interval Widened(const Interval& v) { return {v.lo - 1, v.hi + 1}; }

bool ClipEqualSpans(Span& dst, Span& src) {
  // A copy: the two spans are one translation apart.
  const int64_t shift = dst.start - src.start;
  const Interval seen = Meet(dst.visible, Interval{src.visible.lo + shift, src.visible.hi + shift});
  if (seen.empty()) return false;
  dst.visible = seen;
  src.visible = Interval{seen.lo - shift, seen.hi - shift};
  return true;
}

// A mirrored stretch whose source does not lie wholly inside the source's visible interval: GDI places the
// visible part where it would fall without the mirror (the reflection of `reached` inside the destination span),
// which moves the destination span itself (sx406, sx250: a source with negative width reaching left of the
// picture lands at the destination's far end; sxy cases show the same on both axes).
bool PlacedUnmirrored(const Span& dst, const Span& src) {
  if ((src.extent < 0) == (dst.extent < 0)) return false;
  const Interval covered = Covered(src.start, src.extent);
  if (src.extent < 0) return covered.lo < src.visible.lo || src.start > src.visible.hi;
  return covered.lo < src.visible.lo || covered.hi > src.visible.hi;
}

BlitClip ClipStretchedSpans(Span& dst, Span& src) {
  // The source's visible pixels, as offsets of the destination span.
  Interval reached = Rescale(Interval{src.visible.lo - Edge(src), src.visible.hi - Edge(src)}, dst.extent,
                             src.extent);
  if (PlacedUnmirrored(dst, src)) {
    const Interval before = Covered(dst.start, dst.extent);
    dst.start += dst.extent - reached.lo - reached.hi;
    if (src.extent < 0 && Meet(Covered(dst.start, dst.extent), before).empty()) return BlitClip::kRefused;
  }
  reached = Widened(Interval{reached.lo + dst.start, reached.hi + dst.start});
  dst.visible = Meet(reached, dst.visible);
  if (dst.visible.empty()) return BlitClip::kNothing;
  // And back: the source pixels those destination pixels may read.
  const Interval read = Rescale(Interval{dst.visible.lo - Edge(dst), dst.visible.hi - Edge(dst)}, src.extent,
                                dst.extent);
  src.visible = Meet(Widened(Interval{read.lo + src.start, read.hi + src.start}), src.visible);
  return src.visible.empty() ? BlitClip::kNothing : BlitClip::kVisible;
}

BlitClip ClipSpans(Span& dst, Span& src, bool copy) {
  if (!copy) return ClipStretchedSpans(dst, src);
  return ClipEqualSpans(dst, src) ? BlitClip::kVisible : BlitClip::kNothing;
}

}  // namespace

RECT BoundingRect(int x, int y, int width, int height) {
  const Interval across = Covered(x, width), down = Covered(y, height);
  return RECT{static_cast<LONG>(across.lo), static_cast<LONG>(down.lo), static_cast<LONG>(across.hi),
              static_cast<LONG>(down.hi)};
}

BlitClip ClipBlit(BlitCoords& dst, BlitCoords& src) {
  Span dx{dst.x, dst.width, {dst.visrect.left, dst.visrect.right}};
  Span sx{src.x, src.width, {src.visrect.left, src.visrect.right}};
  Span dy{dst.y, dst.height, {dst.visrect.top, dst.visrect.bottom}};
  Span sy{src.y, src.height, {src.visrect.top, src.visrect.bottom}};
  // A plain copy only when neither axis stretches: one stretched axis makes both go through the stretch rules.
  const bool copy = dst.width == src.width && dst.height == src.height;
  const BlitClip across = ClipSpans(dx, sx, copy);
  if (across != BlitClip::kVisible) return across;
  const BlitClip down = ClipSpans(dy, sy, copy);
  if (down != BlitClip::kVisible) return down;
  dst.x = static_cast<int>(dx.start);
  dst.y = static_cast<int>(dy.start);
  dst.visrect = RECT{static_cast<LONG>(dx.visible.lo), static_cast<LONG>(dy.visible.lo),
                     static_cast<LONG>(dx.visible.hi), static_cast<LONG>(dy.visible.hi)};
  src.visrect = RECT{static_cast<LONG>(sx.visible.lo), static_cast<LONG>(sy.visible.lo),
                     static_cast<LONG>(sx.visible.hi), static_cast<LONG>(sy.visible.hi)};
  return BlitClip::kVisible;
}

bool IntersectVisRectangles(BlitCoords& dst, BlitCoords& src) { return ClipBlit(dst, src) == BlitClip::kVisible; }

}  // namespace qp

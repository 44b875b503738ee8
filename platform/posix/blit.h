// The one blit pipeline shared by StretchDIBits and BitBlt: clip the two rectangles against each other, map
// destination pixels to source pixels, convert the source to the destination's pixel values, then apply the
// raster operation on like values.
#pragma once

#include <cstdint>

#include "surface.h"

namespace qp {

// A rectangle of a blit in top-down pixel coordinates with signed extents, and the part of it that is visible.
// A negative extent w at x covers [x + w + 1, x + 1), as GDI counts it.
// Coordinates are 64-bit: a caller's origin plus a caller's extent, or a flipped origin, may leave the int range.
struct BlitCoords {
  int64_t x = 0, y = 0, width = 0, height = 0;
  RECT visrect{};
};

// The rectangle [x, x + w) x [y, y + h) with negative extents turned round as GDI does, cut to the int range
// (which holds every surface and picture it is met with).
RECT BoundingRect(int64_t x, int64_t y, int64_t width, int64_t height);

// The first pixel a span of this start and signed extent covers (see BlitCoords).
inline int64_t SpanLow(int64_t start, int64_t extent) { return extent < 0 ? start + extent + 1 : start; }

// Intersection of two rectangles; false when it is empty.
bool IntersectRects(RECT* out, const RECT& a, const RECT& b);

// What the clip stage leaves: something to draw, nothing (the call still succeeds), or a placement that GDI
// refuses outright (StretchDIBits then reports 0).
enum class BlitClip { kVisible, kNothing, kRefused };

// Clips the destination and source rectangles against each other's visible parts as GDI does (blit_clip.cpp),
// narrowing both visrects (which must hold the visible bounds on entry) and moving the destination where GDI
// moves it.
BlitClip ClipBlit(BlitCoords& dst, BlitCoords& src);
// ClipBlit for callers that only ask whether anything is left to draw.
bool IntersectVisRectangles(BlitCoords& dst, BlitCoords& src);

// A raster operation as data: dst = (dst & a) ^ x, where a and x depend on the source pixel s as
// a = (s & a1) | (~s & a0) and x = (s & x1) | (~s & x0), with the pattern folded in.
struct RopData {
  uint32_t a0 = 0, a1 = 0, x0 = 0, x1 = 0;
  bool usesSource = false;
  bool usesDest = false;
  bool isSourceCopy = false;
};

// The ternary raster-operation code's data for a given pattern pixel value.
RopData MakeRopData(uint32_t rop, uint32_t patternPixel);

// True when the ternary raster operation reads the source.
bool RopUsesSource(uint32_t rop);

struct BlitSource {
  const Surface* surface = nullptr;
  // Optional: one byte per pixel, 0 where the source has no pixel and the destination is left as it is (the holes
  // of a run-length picture); the byte of source pixel (x, y) is at written + writtenOrigin + y x writtenStride + x.
  // Honoured by unscaled blits, the only ones for which GDI keeps the holes.
  const uint8_t* written = nullptr;
  ptrdiff_t writtenOrigin = 0;
  ptrdiff_t writtenStride = 0;
  // The depth the source's values were stored with when its surface holds them wider (run-length 4-bit pictures
  // decode to 8 bits); 0 for the surface's own. It decides whether the values fit the destination's table as they
  // are (SameColorTable).
  int storedBitCount = 0;
};

struct BlitOptions {
  // Destination is a monochrome device bitmap: a source colour equal to this one gives 1, any other 0; the
  // entries of an indexed source as MonochromeValues says.
  bool monoDestination = false;
  uint32_t monoBackground = 0xFFFFFF;
};

// Draws the visible destination rectangle from the source; coordinates as left by ClipBlit.
void Blit(const Surface& dst, const BlitCoords& d, const BlitSource& src, const BlitCoords& s, const RopData& rop,
          const BlitOptions& options);

}  // namespace qp

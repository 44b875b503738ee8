// Pieces of the blit pipeline shared by StretchDIBits and BitBlt: raster operations as data, and what a blit reads
// its source from.
#pragma once

#include <cstdint>

#include "raster/blit_axis.h"
#include "raster/surface.h"

namespace qp {

// Intersection of two rectangles; false when it is empty.
bool IntersectRects(RECT* out, const RECT& a, const RECT& b);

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

// Draws, within `visible`, every destination pixel that the two axes give a source pixel: each takes the AND of the
// source pixels its column run and row run cover (one pixel unless the blit shrinks), converted to the
// destination's format, through the raster operation. A raster operation that reads no source needs no surface
// in `source`. The work is per row of the visible part; memory is bounded by its width.
void Blit(const Surface& dst, const RECT& visible, const AxisMap& x, const AxisMap& y, const BlitSource& source,
          const RopData& rop, const BlitOptions& options);

// For drawing that gathers its own source values (run-length pictures, read record by record): the destination
// values Blit gives the 256 indices of an 8-bit source surface whose values were stored with storedBitCount
// bits, and one row of such values written as Blit writes it (scratch: n values).
void BlitIndexValues(const Surface& dst, const Surface& src, int storedBitCount, const BlitOptions& options,
                     uint32_t* values);
void BlitPutRow(const Surface& dst, int x, int y, int n, const uint32_t* values, const RopData& rop,
                uint32_t* scratch);

}  // namespace qp

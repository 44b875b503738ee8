// One axis of a blit: which source pixels each destination pixel takes, and which destination pixels are drawn,
// as closed forms per call. The rules were read off the recorded blit tables (tests/gdi/data); each names the
// table cases that show it.
#pragma once

#include <cstdint>

namespace qp {

// Pixels [low, high) of one axis.
struct PixelRange {
  int64_t low = 0;
  int64_t high = 0;
  int64_t size() const { return high - low; }
};

// The pixels a start and a signed extent cover. A negative extent reaches back from the start pixel itself when
// `includeStart` (the usual case: sx164 draws column 0 from xSrc 0, width -9), else from the pixel before it
// (unscaled raster operations other than SRCCOPY with both extents negative: neg48, neg50, neg120).
PixelRange PixelsCovered(int64_t start, int64_t extent, bool includeStart);

// The source pixels one destination pixel takes: [first, first + count), already within the picture.
struct SourceRun {
  int64_t first = 0;
  int64_t count = 0;
};

// An axis ready to map: the destination and source pixels, whether the blit mirrors them, and the displacement
// GDI gives a mirrored blit that the picture cuts.
struct AxisMap {
  PixelRange dest;
  PixelRange source;
  int64_t pictureSize = 0;      // source pixels exist in [0, pictureSize)
  bool boundless = false;       // no picture limits the source (raster operations without one)
  bool mirrored = false;        // exactly one extent is negative
  bool destReversed = false;    // the destination extent is negative (PositionRun)
  bool sourceReversed = false;  // the source extent is negative
  int64_t displacement = 0;     // mirrored: destination offset i shows what offset i + displacement would unclipped
  bool destEmptied = false;     // mirrored: the cut leaves GDI no destination pixel (see MapAxis)
};

// Maps an axis: destination and source pixels (PixelsCovered of the caller's rectangle), the signs of the caller's
// extents, and the picture's size along the axis.
AxisMap MapAxis(PixelRange dest, PixelRange source, bool destNegative, bool sourceNegative, int64_t pictureSize);

// An axis with no picture behind it (BitBlt and FillRect without a source): every destination pixel is drawn.
AxisMap UnboundAxis(PixelRange dest);

// The source pixels destination pixel d takes (count 0: none, the pixel is left alone).
SourceRun SourceOf(const AxisMap& axis, int64_t d);

// The destination pixels inside [clipLow, clipHigh) that take a source pixel; they always form one range.
PixelRange DrawnPixels(const AxisMap& axis, int64_t clipLow, int64_t clipHigh);

// True when the source rectangle holds no pixel of the picture (StretchDIBits then reports 0: sx0, sx200).
bool MissesPicture(const AxisMap& axis);

}  // namespace qp

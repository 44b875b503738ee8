#include "raster/dib_blit_axes.h"

#include <algorithm>

namespace qp {

namespace {

bool Overlaps(const PixelRange& range, int64_t size) { return std::max<int64_t>(range.low, 0) < std::min(range.high, size); }

// A negative extent covers the pixels from its start back, except for the unscaled copies by other raster
// operations with both extents negative, which cover those before the start (neg48, neg50 against neg12, neg20;
// scaled ones keep the rule: rop11).
bool IncludesStart(int64_t destExtent, int64_t sourceExtent, bool sourceCopy) {
  return sourceCopy || !(destExtent < 0 && sourceExtent < 0 && destExtent == sourceExtent);
}

// The picture rows (as displayed) the source rectangle names.
PixelRange SourceRows(const DibCall& call, bool includeStart) {
  const bool copy = call.rop == SRCCOPY;
  const int64_t rows = call.pictureHeight, ySrc = call.ySrc, height = call.srcHeight;
  // ySrc counts rows from the picture's bottom (sy*, and SRCCOPY of a top-down picture: ty*), except for an
  // unscaled SRCCOPY from (0, 0) of a top-down picture (ty172, neg78) and any other raster operation on one
  // (tyo*), which count from its top.
  const bool fromTop = call.topDown && (!copy || (call.xSrc == 0 && call.ySrc == 0 && call.destWidth == call.srcWidth &&
                                                  call.destHeight == call.srcHeight));
  PixelRange range = PixelsCovered(fromTop ? ySrc : rows - ySrc - height, height, includeStart);
  // A negative height that runs off the picture slides back onto it, keeping its length: off the bottom always
  // (sy341: -5 rows from ySrc 2 take all five, sy332: -7 rows, tyo283: rows 2..4 for -3 from ySrc 5), off the top
  // when at least two of its rows are in the picture (tyo143, farsy220, farsy221, TopDownNegativeLow in
  // stretch_coords_test; not tyo98 nor ty172 nor TopDownMirroredSourceClipped and BottomUpNegativeHigh there, with
  // one row in).
  if (height < 0 && includeStart && Overlaps(range, rows)) {
    const int64_t length = -height;
    if (range.high > rows) {
      range = PixelRange{rows - length, rows};
    } else if (range.low < 0 && range.high >= 2) {
      range = PixelRange{0, length};
    }
  }
  // Shrunk onto one row by another raster operation, several rows leave out the last one stored: the lowest
  // counted from the top (tyo122: 2 -> 1 takes row 0 alone, tyo167, fmt47), the highest counted from the bottom
  // (shr51: rows 2..4 -> 1 take 3 and 4; shr52, shr55, in blit_table_shrinks.txt).
  if (!copy && call.destHeight == 1 && height > 1) {
    if (fromTop)
      range.high -= 1;
    else
      range.low += 1;
  }
  return range;
}

}  // namespace

DibAxes MapDibCall(const DibCall& call) {
  const bool copy = call.rop == SRCCOPY;
  DibAxes axes;
  const bool columnsFromStart = IncludesStart(call.destWidth, call.srcWidth, copy);
  axes.x = MapAxis(PixelsCovered(call.xDest, call.destWidth, columnsFromStart),
                   PixelsCovered(call.xSrc, call.srcWidth, columnsFromStart), call.destWidth < 0, call.srcWidth < 0,
                   call.pictureWidth);
  const bool rowsFromStart = IncludesStart(call.destHeight, call.srcHeight, copy);
  axes.y = MapAxis(PixelsCovered(call.yDest, call.destHeight, rowsFromStart), SourceRows(call, rowsFromStart),
                   call.destHeight < 0, call.srcHeight < 0, call.pictureHeight);
  axes.reportsZero = MissesPicture(axes.x) || MissesPicture(axes.y) || axes.x.destEmptied || axes.y.destEmptied;
  axes.unscaled = !axes.x.mirrored && !axes.y.mirrored && axes.x.dest.size() == axes.x.source.size() &&
                  axes.y.dest.size() == axes.y.source.size();
  axes.keepsHoles = copy && call.xSrc == 0 && call.ySrc == 0 && call.destWidth == call.srcWidth &&
                    call.destHeight == call.srcHeight && call.srcWidth > 0 && call.srcHeight > 0;
  return axes;
}

}  // namespace qp

// StretchDIBits' source rectangle. GDI reads the caller's numbers one way for SRCCOPY and another for the other
// raster operations (and for SRCCOPY's unscaled copy from the picture's origin). None of the rules below would
// be guessed; each names cases of tests/gdi/data/blit_table.txt that show it.
#include "stretch_source.h"

namespace qp {

namespace {

// One axis of the request, destination and source.
// 64-bit: the bottom-up reading of ySrc (rows - ySrc - height) and the steps below leave the int range at its ends.
struct Axis {
  int64_t destStart, destExtent, sourceStart, sourceExtent;
};

// A destination one pixel wide (or high) takes one column (row) less of a wider source: rop155 shrinks a 3 x 3
// source onto one pixel from only 2 x 2 of it. SRCCOPY keeps them all (sx140: of two columns from -1, the one
// inside the picture is drawn).
void DropLastOfWiderSource(Axis& axis) {
  if (axis.destExtent == 1 && axis.sourceExtent > 1) --axis.sourceExtent;
}

// Equal negative extents cover the |extent| pixels that end at the start, as everywhere; under a raster
// operation other than SRCCOPY GDI takes the pixels that end one before it, on both sides (neg56 draws at 13 to
// 15 from one row and column lower in the picture where SRCCOPY, neg20, draws at 14 to 16; tyo95, three rows up
// from row 0 of a top-down picture, finds no row at all).
bool EqualNegative(const Axis& axis) { return axis.destExtent < 0 && axis.destExtent == axis.sourceExtent; }
void StepBack(Axis& axis) {
  --axis.destStart;
  --axis.sourceStart;
}

// A source that starts beyond the top or bottom edge and reaches back over the picture is moved to start at that
// edge: sy324 asks for rows 4 to 10 of a 5-row picture and is given rows -2 to 4, tyo135 asks for rows -5 to 1
// and is given 0 to 6. Rows only, and not after StepBack (neg48 keeps its one row).
void MoveRowStartToEdge(Axis& down, int rows) {
  const int64_t farEnd = down.sourceStart + down.sourceExtent + 1;
  if (down.sourceStart >= rows && farEnd < rows)
    down.sourceStart = rows - 1;
  else if (down.sourceStart > 0 && farEnd < 0)
    down.sourceStart = -down.sourceExtent - 1;
}

}  // namespace

bool PlanStretch(const DibHeader& picture, const StretchRequest& r, StretchPlan* plan) {
  Axis across{r.xDest, r.destWidth, r.xSrc, r.srcWidth};
  Axis down{r.yDest, r.destHeight, r.ySrc, r.srcHeight};
  const int rows = picture.height;
  const bool sourceCopy = r.rop == SRCCOPY;
  const bool fromOrigin = r.xSrc == 0 && r.ySrc == 0 && r.srcWidth == r.destWidth && r.srcHeight == r.destHeight;
  // The reading that the other raster operations get, and SRCCOPY only for its unscaled copy from the origin.
  const bool otherReading = !sourceCopy || fromOrigin;

  if (otherReading) {
    DropLastOfWiderSource(across);
    DropLastOfWiderSource(down);
  }
  // ySrc counts rows up from the picture's bottom edge to the rectangle's lowest row, for top-down pictures too
  // (ty135: ySrc -1 shows the last row); under the other reading a top-down picture counts from its top row down
  // instead (tyo75 and ty172 show row 0).
  if (!(picture.topDown && otherReading)) down.sourceStart = rows - down.sourceStart - down.sourceExtent;
  if (!sourceCopy && EqualNegative(across)) StepBack(across);
  if (!sourceCopy && EqualNegative(down))
    StepBack(down);
  else
    MoveRowStartToEdge(down, rows);

  BlitCoords& dst = plan->dst;
  BlitCoords& src = plan->src;
  dst.x = across.destStart, dst.width = across.destExtent;
  dst.y = down.destStart, dst.height = down.destExtent;
  src.x = across.sourceStart, src.width = across.sourceExtent;
  src.y = down.sourceStart, src.height = down.sourceExtent;
  if (!IntersectRects(&src.visrect, BoundingRect(src.x, src.y, src.width, src.height),
                      RECT{0, 0, picture.width, rows}))
    return false;
  // The picture's height; for the other raster operations biHeight as stored, negative for a top-down picture
  // (tyo75 reports -5).
  plan->lines = sourceCopy ? rows : picture.signedHeight;
  // Only SRCCOPY from the origin unscaled leaves the skipped pixels of a run-length picture alone (fmt140 and the
  // cut cases; fmt141 and fmt142 paint them with index 0).
  plan->keepHoles = sourceCopy && fromOrigin;
  return true;
}

}  // namespace qp

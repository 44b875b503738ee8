// StretchDIBits' source rectangle. GDI reads the caller's numbers differently for SRCCOPY and for the other
// raster operations, and differently again for an unscaled copy from the picture's origin; each rule below names
// the cases of tests/gdi/data/blit_table.txt that show it.
#include "stretch_source.h"

namespace qp {

namespace {

struct Axis {
  int destStart, destExtent, sourceStart, sourceExtent;
};

// With a destination one pixel wide (or high), a wider source loses its last column (row).
void NarrowToOnePixel(Axis& axis) {
  if (axis.destExtent == 1 && axis.sourceExtent > 1) --axis.sourceExtent;
}

// Equal negative extents normally cover the pixels ending at the start; under a raster operation other than
// SRCCOPY GDI takes the pixels ending one before it, on both sides.
bool EqualNegative(const Axis& axis) { return axis.destExtent < 0 && axis.destExtent == axis.sourceExtent; }
void ShiftBack(Axis& axis) {
  --axis.destStart;
  --axis.sourceStart;
}

// A source rectangle that reaches back over the picture from beyond an edge starts at that edge.
void ClampRowStart(Axis& down, int rows) {
  const int64_t farEnd = int64_t{down.sourceStart} + down.sourceExtent + 1;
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
  // SRCCOPY reads its arguments as given unless it copies unscaled from the origin.
  const bool adjusted = !sourceCopy || fromOrigin;

  if (adjusted) {
    NarrowToOnePixel(across);
    NarrowToOnePixel(down);
  }
  // ySrc counts rows up from the picture's bottom edge: the rectangle's lowest row is ySrc rows above it. A
  // top-down picture is read from its top instead, but only when the arguments are adjusted as above.
  if (!(picture.topDown && adjusted)) down.sourceStart = rows - down.sourceStart - down.sourceExtent;
  if (!sourceCopy && EqualNegative(across)) ShiftBack(across);
  if (!sourceCopy && EqualNegative(down))
    ShiftBack(down);
  else
    ClampRowStart(down, rows);

  BlitCoords& dst = plan->dst;
  BlitCoords& src = plan->src;
  dst.x = across.destStart, dst.width = across.destExtent;
  dst.y = down.destStart, dst.height = down.destExtent;
  src.x = across.sourceStart, src.width = across.sourceExtent;
  src.y = down.sourceStart, src.height = down.sourceExtent;
  if (!IntersectRects(&src.visrect, BoundingRect(src.x, src.y, src.width, src.height),
                      RECT{0, 0, picture.width, rows}))
    return false;
  plan->lines = sourceCopy ? rows : picture.signedHeight;
  plan->keepHoles = sourceCopy && fromOrigin;
  return true;
}

}  // namespace qp

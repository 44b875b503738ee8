// The two axes of a StretchDIBits call: which rows and columns of the picture its source rectangle names (a
// bottom-up count for most calls, a top-down one for others), mapped onto the destination by blit_axis.
#pragma once

#include <cstdint>

#include "raster/blit_axis.h"
#include "qorvel_win32.h"

namespace qp {

struct DibCall {
  int xDest = 0, yDest = 0, destWidth = 0, destHeight = 0;
  int xSrc = 0, ySrc = 0, srcWidth = 0, srcHeight = 0;
  DWORD rop = SRCCOPY;
  int pictureWidth = 0, pictureHeight = 0;  // rows, positive
  bool topDown = false;
};

struct DibAxes {
  AxisMap x, y;          // source pixels in the picture as displayed (row 0 at the top)
  bool reportsZero = false;  // StretchDIBits returns 0 (and draws nothing)
  bool unscaled = false;     // both axes copied pixel for pixel, unmirrored
  // Unscaled SRCCOPY from the origin, of the whole picture, a part of it or more: the one blit that leaves the
  // pixels a run-length picture skips as they are (fmt140, cut4, part2 and odd2 keep them; fmt142 and fmt154,
  // unscaled parts from elsewhere, fmt141, another raster operation, and fmt144, scaled, paint them with colour
  // 0). The origin is the picture's bottom left, as ySrc counts.
  bool keepsHoles = false;
};

DibAxes MapDibCall(const DibCall& call);

}  // namespace qp

// How StretchDIBits reads its eight coordinates against the picture: which source rectangle it takes, where the
// destination rectangle lies, and what it reports.
#pragma once

#include "blit.h"
#include "dib_decode.h"

namespace qp {

struct StretchRequest {
  int xDest = 0, yDest = 0, destWidth = 0, destHeight = 0;
  int xSrc = 0, ySrc = 0, srcWidth = 0, srcHeight = 0;
  DWORD rop = 0;
};

struct StretchPlan {
  BlitCoords dst, src;  // src.visrect: the part of the source rectangle inside the picture; dst.visrect unset
  int lines = 0;        // what StretchDIBits reports once the source meets the picture
  bool keepHoles = false;  // run-length pictures leave the destination alone where their data skips
};

// False when the source rectangle misses the picture: StretchDIBits then reports 0.
bool PlanStretch(const DibHeader& picture, const StretchRequest& request, StretchPlan* plan);

}  // namespace qp

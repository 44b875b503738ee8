// The direct road of run-length pictures: an unscaled SRCCOPY into a 32-bit surface of the standard layout
// decodes straight into the destination through the colour table, with no band of indices in between.
#pragma once

#include "raster/blit.h"
#include "raster/dib_decode.h"

namespace qp {

// Draws the run-length picture `bits` (its header already parsed into `header`) as Blit would draw its decoded
// band for an unscaled, unmirrored copy: destination pixels `drawn` (within the surface) take the picture pixels
// from (pictureLeft, pictureTop) on, as displayed; keepHoles as for DibDecode's wantHoles. False, having drawn
// nothing, when the call is not one the direct road serves.
bool RleBlitDirect(const Surface& dst, const RECT& drawn, int pictureLeft, int pictureTop, const DibHeader& header,
                   const BITMAPINFO* info, const void* bits, UINT usage, const PALETTEENTRY* dcPalette,
                   int dcPaletteCount, DWORD rop, bool keepHoles);

}  // namespace qp

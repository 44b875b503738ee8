// The road of run-length pictures through blits that paint the skipped pixels (scaled, mirrored, raster
// operations other than SRCCOPY, parts not from the origin): the data is read record by record and each record
// goes straight into the destination pixels that sample it, so that nothing of the size the picture claims is
// ever allocated or visited.
#pragma once

#include "raster/blit.h"
#include "raster/dib_decode.h"

namespace qp {

// Draws the run-length picture `bits` (its header parsed into `header`, its colours those of `palette` as the
// band road reads them) as Blit would draw its decoded band with the skipped pixels at index 0: within
// `visible`, each drawn pixel takes the AND of the picture pixels its column and row runs cover. Memory is
// bounded by the visible destination's width (by its size where row runs overlap), the time by the records read,
// the pixels they set and the pixels drawn. False when the colours cannot be set up; memory running out throws
// std::bad_alloc, which the entry point answers with its failure result.
bool RleBlitReduced(const Surface& dst, const RECT& visible, const AxisMap& x, const AxisMap& y,
                    const DibHeader& header, const BITMAPINFO* info, const void* bits, UINT usage,
                    const PALETTEENTRY* dcPalette, int dcPaletteCount, const RopData& rop,
                    const BlitOptions& options);

}  // namespace qp

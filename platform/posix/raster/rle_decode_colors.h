// The run-length decoder's road into a 32-bit target (RleTarget with colours), built for speed: the indices of
// records are many and short, so each row is decoded into a small buffer with stores that may run past a
// record's end, and only the pixels the data set go through the colour table to the target.
#pragma once

#include <cstdint>

#include "raster/rle_decode.h"

namespace qp {

// Decodes as RleDecode does into a target with colours (target.dropOpenRow honoured); false, having written
// nothing, when its row buffer cannot be had.
bool RleDecodeColors(const uint8_t* data, uint32_t size, int width, int height, bool fourBits,
                     const RleTarget& target);

}  // namespace qp

// Decoding a whole run of LZW codes straight into 3-byte pixels, with the results of one LzwNextIndex per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gif/gif_stream.h"

// Bytes that LzwDecodePixels may write past the last pixel of its output (its stores are wider than a pixel).
constexpr size_t kLzwOutputSlack = 64;

// After LzwStart: stores up to pixelCount pixels in decode order, 3 bytes each from colors (4 bytes an entry,
// the 4th unused), exactly as pixelCount calls of LzwNextIndex would deliver them, stopping at the first
// negative result. Indices of 256 or more (first codes of corrupt data) are stored as 0, 0, 0. Returns the
// pixels stored; the bytes of the pixels not reached are set to 0. out holds 3 x pixelCount + kLzwOutputSlack
// bytes.
size_t LzwDecodePixels(GifStream* stream, const uint8_t (*colors)[4], uint8_t* out, size_t pixelCount);

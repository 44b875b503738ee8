// Turning a decoded GIF raster into the rows of a bottom-up 24-bit DIB.
#pragma once

#include <cstdint>

#include "gif/gif_state.h"
#include "gif/gif_stream.h"

// Bytes in a 24-bit DIB row of width pixels: 3 x width rounded up to a multiple of 4.
int GifDibStride(int width);

// The road of QGIF_DrawFile: the first image of the GIF at the stream as the rows of a bottom-up 24-bit DIB
// (blue, green, red, rows padded to 4 bytes with zeros, bottom row first), at the start of a block that the
// caller releases with ReleaseGifDibRows; its size and stride in *sizeOut. The raster fill stores the pixels
// straight into their rows through an exchanged colour table, and the decoder works in the same block, after the
// rows: the call has all it uses to itself but the carried colour table, so calls on many threads decode at once.
// Null when the stream cannot be decoded, the image's raster is larger than rasterLimit bytes, or the block cannot
// be had (*sizeOut is then left as it was).
uint8_t* DecodeGifDibRowsFrom(GifStream* stream, uint64_t rasterLimit, GifImageSize* sizeOut);

// The same from the file at path, opened as raw bytes and closed before returning.
uint8_t* DecodeGifDibRows(const char* path, GifImageSize* sizeOut);

// Gives back the block of rows that DecodeGifDibRows made; null is passed over.
void ReleaseGifDibRows(uint8_t* rows);

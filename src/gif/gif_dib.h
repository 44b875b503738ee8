// Turning a decoded GIF raster into the rows of a bottom-up 24-bit DIB.
#pragma once

#include <cstdint>

#include "gif/gif_stream.h"

// Bytes in a 24-bit DIB row of width pixels: 3 x width rounded up to a multiple of 4.
int GifDibStride(int width);

// The road of QGIF_DrawFile: the first image of the GIF file at path as the rows of a bottom-up 24-bit DIB
// (blue, green, red, rows padded to 4 bytes with zeros, bottom row first), made in LastGifDrawBlock; its size
// and stride in LastGifImage. The raster fill stores the pixels straight into their rows through an exchanged
// colour table. The rows stay valid until the next call or ReleaseGifDrawBlock; null when the file cannot be
// decoded or the storage cannot be had (LastGifImage is then left as it was). The caller holds GifRoadLock.
const uint8_t* DecodeGifDibRows(const char* path);

// The same from a stream, refusing rasters larger than rasterLimit bytes as DecodeGifStream does.
const uint8_t* DecodeGifDibRowsFrom(GifStream* stream, uint64_t rasterLimit);

// Gives the block back when it is larger than is worth keeping between drawings; after a drawing, under the lock.
void TrimGifDrawBlock();

// Frees LastGifDrawBlock, when the module is unloaded.
void ReleaseGifDrawBlock();

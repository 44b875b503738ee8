// Turning a decoded GIF raster into the rows of a bottom-up 24-bit DIB.
#pragma once

#include <cstdint>

#include "gif/gif_stream.h"

// Bytes in a 24-bit DIB row of width pixels: 3 x width rounded up to a multiple of 4.
int GifDibStride(int width);

// Exchanges the first and third byte of every 3-byte pixel of height rows of width pixels: RGB becomes BGR.
void SwapRedBlue(uint8_t* pixels, int width, int height);

// A new block of height rows of stride bytes holding the raster's rows (top row first), stride stored in
// strideOut; null when it cannot be allocated (strideOut then untouched). The pad bytes are not written.
// Release with free().
uint8_t* PadRows(const uint8_t* pixels, int width, int height, int* strideOut);

// Reverses the order of height rows of stride bytes, pad bytes included: 1, or 0 without a scratch row.
int FlipRows(uint8_t* rows, int stride, int height);

// The first image of the GIF file at path as bottom-up BGR rows padded to 4 bytes, released with free(); its
// size and stride in LastGifImage. Null when the file cannot be decoded or the rows cannot be had.
uint8_t* LoadGifDib(const char* path);

// The road of QGIF_DrawFile: the same rows as LoadGifDib and the same LastGifImage, made in LastGifDrawBlock.
// The raster fill stores blue, green, red through an exchanged colour table; rows without pad bytes are then
// flipped in place, padded ones moved into place in one pass, pad bytes zeroed. The rows stay valid until the
// next call or ReleaseGifDrawBlock; null when the file cannot be decoded or the storage cannot be had
// (LastGifImage is then left as it was). The caller holds GifRoadLock.
const uint8_t* DecodeGifDibRows(const char* path);

// The same from a stream, refusing rasters larger than rasterLimit bytes as DecodeGifStream does.
const uint8_t* DecodeGifDibRowsFrom(GifStream* stream, uint64_t rasterLimit);

// Gives the block back when it is larger than is worth keeping between drawings; after a drawing, under the lock.
void TrimGifDrawBlock();

// Frees LastGifDrawBlock, when the module is unloaded.
void ReleaseGifDrawBlock();

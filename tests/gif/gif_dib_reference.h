// The drawing road done step by step: the raster filled one LzwNextIndex per pixel, then separate passes that
// exchange red and blue, pad the rows and flip them. The reference that the library's drawing road (whose bulk
// decoder writes the final rows at once) must match row for row, and in the records it leaves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file/regular_file.h"
#include "gif/gif_dib.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"
#include "gif_reference.h"

// Exchanges the first and third byte of every 3-byte pixel of height rows of width pixels: RGB becomes BGR.
inline void SwapRedBlue(uint8_t* pixels, int width, int height) {
  const size_t count = size_t(width) * size_t(height);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* pixel = pixels + 3 * i;
    const uint8_t red = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = red;
  }
}

// A new block of height rows of stride bytes holding the raster's rows (top row first), stride stored in
// strideOut; null when it cannot be allocated (strideOut then untouched). The pad bytes are not written.
// Release with free().
inline uint8_t* PadRows(const uint8_t* pixels, int width, int height, int* strideOut) {
  const int stride = GifDibStride(width);
  const uint64_t bytes = uint64_t(stride) * uint64_t(height);
  if (width < 0 || height < 0 || bytes > SIZE_MAX) return nullptr;
  uint8_t* rows = static_cast<uint8_t*>(malloc(bytes > 0 ? size_t(bytes) : 1));
  if (!rows) return nullptr;
  const size_t rowBytes = 3 * size_t(width);
  for (int y = 0; y < height; ++y) memcpy(rows + size_t(y) * size_t(stride), pixels + size_t(y) * rowBytes, rowBytes);
  *strideOut = stride;
  return rows;
}

// Reverses the order of height rows of stride bytes, pad bytes included: 1, or 0 without a scratch row.
inline int FlipRows(uint8_t* rows, int stride, int height) {
  uint8_t* scratch = static_cast<uint8_t*>(malloc(stride > 0 ? size_t(stride) : 1));
  if (!scratch) return 0;
  for (int i = 0; i < (height + 1) / 2; ++i) {
    uint8_t* top = rows + size_t(i) * size_t(stride);
    uint8_t* bottom = rows + size_t(height - 1 - i) * size_t(stride);
    memcpy(scratch, top, size_t(stride));
    memmove(top, bottom, size_t(stride));
    memcpy(bottom, scratch, size_t(stride));
  }
  free(scratch);
  return 1;
}

// DecodeGifStream with the plain raster fill: the first image as an RGB raster, top row first, released with
// free(); null when the stream is no GIF, ends before the image, or the image is refused.
inline uint8_t* ReferenceDecodeGifStream(GifStream* stream, int* widthOut, int* heightOut, uint64_t rasterLimit) {
  GifImageStart image;
  if (!ReadGifImageStart(stream, &image, rasterLimit)) return nullptr;
  const size_t bytes = 3 * size_t(image.width) * size_t(image.height);
  uint8_t* raster = static_cast<uint8_t*>(calloc(bytes, 1));
  LzwDecoderState* decoder = static_cast<LzwDecoderState*>(calloc(1, sizeof(LzwDecoderState)));
  const bool filled = raster && decoder &&
                      ReferenceFillRaster(stream, decoder, raster, image.width, image.height, &image.table,
                                          image.interlaced);
  free(decoder);
  GiveBackGlobalColorTable(image.global);
  if (!filled) {
    free(raster);
    return nullptr;
  }
  *widthOut = image.width;
  *heightOut = image.height;
  return raster;
}

// The first image of the GIF file at path as bottom-up BGR rows padded to 4 bytes, released with free(); its
// size and stride in *image. Null when the file cannot be decoded or the rows cannot be had (*image keeps what
// it held, but for a failing PadRows or FlipRows, which leave the size written).
inline uint8_t* LoadGifDib(const char* path, GifImageSize* image) {
  if (!path) return nullptr;
  FILE* file = OpenRegularFileStream(path);
  if (!file) return nullptr;
  GifStream stream;
  uint8_t* raster = OpenGifFileStream(&stream, file)
                        ? ReferenceDecodeGifStream(&stream, &image->width, &image->height, kGifRasterLimit)
                        : nullptr;
  fclose(file);
  if (!raster) return nullptr;
  SwapRedBlue(raster, image->width, image->height);
  uint8_t* rows = PadRows(raster, image->width, image->height, &image->stride);
  free(raster);
  if (!rows) return nullptr;
  if (!FlipRows(rows, image->stride, image->height)) {
    free(rows);
    return nullptr;
  }
  return rows;
}

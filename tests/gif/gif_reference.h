// The raster fill done the plain way, one LzwNextIndex per pixel in the file's row order: the reference that
// the bulk decoder behind FillRaster must match pixel for pixel.
#pragma once

#include <cstdint>

#include "gif/gif_state.h"
#include "gif/gif_stream.h"
#include "gif/lzw.h"

// Fills raster (3 bytes a pixel, zeroed by the caller) from the image data at the stream with the decoder z;
// indices of 256 or more come out black, as in the library. Returns the FillRaster result.
inline int ReferenceFillRaster(GifStream* stream, LzwDecoderState* z, uint8_t* raster, int width, int height,
                               const GifColorTable* table, bool interlaced) {
  uint8_t minimumCodeSize;
  if (!GifReadByte(stream, &minimumCodeSize)) return 0;
  if (LzwStart(stream, z, minimumCodeSize) < 0) return 0;
  static const int kFirst[4] = {0, 4, 2, 1};
  static const int kStep[4] = {8, 8, 4, 2};
  int row = 0, column = 0, pass = 0;
  while (row < height && column < width) {
    const int index = LzwNextIndex(stream, z);
    if (index < 0) break;
    uint8_t* pixel = raster + (size_t(row) * size_t(width) + size_t(column)) * 3;
    pixel[0] = index < 256 ? table->red[index] : 0;
    pixel[1] = index < 256 ? table->green[index] : 0;
    pixel[2] = index < 256 ? table->blue[index] : 0;
    if (++column < width) continue;
    column = 0;
    if (!interlaced) {
      ++row;
      continue;
    }
    row += kStep[pass];
    while (row >= height && ++pass < 4) row = kFirst[pass];
    if (pass == 4) break;
  }
  return 1;
}

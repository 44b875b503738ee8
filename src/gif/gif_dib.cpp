// DIB conversion of a decoded GIF raster: BGR order, rows padded to 4 bytes, bottom row first.
#include "gif/gif_dib.h"

#include <cstdlib>
#include <cstring>

#include "gif/gif_reader.h"
#include "gif/gif_state.h"

int GifDibStride(int width) { return int((24 * int64_t(width) + 31) / 32 * 4); }

void SwapRedBlue(uint8_t* pixels, int width, int height) {
  const size_t count = size_t(width) * size_t(height);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* pixel = pixels + 3 * i;
    const uint8_t red = pixel[0];
    pixel[0] = pixel[2];
    pixel[2] = red;
  }
}

uint8_t* PadRows(const uint8_t* pixels, int width, int height, int* strideOut) {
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

int FlipRows(uint8_t* rows, int stride, int height) {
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

uint8_t* LoadGifDib(const char* path) {
  uint8_t* raster = DecodeGifFile(path, &LastGifImage.width, &LastGifImage.height);
  if (!raster) return nullptr;
  SwapRedBlue(raster, LastGifImage.width, LastGifImage.height);
  uint8_t* rows = PadRows(raster, LastGifImage.width, LastGifImage.height, &LastGifImage.stride);
  free(raster);
  if (!rows) return nullptr;
  if (!FlipRows(rows, LastGifImage.stride, LastGifImage.height)) {
    free(rows);
    return nullptr;
  }
  return rows;
}

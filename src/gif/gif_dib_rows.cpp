// The DIB rows of QGIF_DrawFile made in one block kept from call to call: the raster fill already stores blue,
// green, red, and a single pass puts the rows bottom row first, padded.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file/regular_file.h"
#include "gif/gif_dib.h"
#include "gif/lzw_bulk.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"

namespace {

// Larger blocks are given back after each drawing: a picture of this size costs its fresh pages anyway.
constexpr size_t kKeptBlockLimit = size_t(128) << 20;

// LastGifDrawBlock holding exactly bytes; null when it cannot be had, and then nothing is kept. A smaller size
// shrinks the block in place, keeping its pages.
uint8_t* DrawStorage(size_t bytes) {
  GifDrawBlock& block = LastGifDrawBlock;
  if (block.data && bytes == block.bytes) return block.data;
  if (block.data && bytes < block.bytes) {
    if (void* smaller = realloc(block.data, bytes)) {
      block = GifDrawBlock{static_cast<uint8_t*>(smaller), bytes};
      return block.data;
    }
  }
  ReleaseGifDrawBlock();
  block.data = static_cast<uint8_t*>(malloc(bytes));
  block.bytes = block.data ? bytes : 0;
  return block.data;
}

GifColorTable RedBlueExchanged(const GifColorTable& table) {
  GifColorTable exchanged;
  memcpy(exchanged.red, table.blue, sizeof exchanged.red);
  memcpy(exchanged.green, table.green, sizeof exchanged.green);
  memcpy(exchanged.blue, table.red, sizeof exchanged.blue);
  return exchanged;
}

// Raster row y becomes DIB row height - 1 - y; the pad bytes are zeroed so that no stale memory reaches GDI.
void PlaceRowsBottomUp(const uint8_t* raster, int width, int height, int stride, uint8_t* rows) {
  const size_t rowBytes = 3 * size_t(width);
  const size_t padBytes = size_t(stride) - rowBytes;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = rows + size_t(height - 1 - y) * size_t(stride);
    memcpy(row, raster + size_t(y) * rowBytes, rowBytes);
    memset(row + rowBytes, 0, padBytes);
  }
}

// Reverses the order of height rows of rowBytes bytes in place, through a scratch row.
void ExchangeRows(uint8_t* rows, size_t rowBytes, int height, uint8_t* scratch) {
  for (int i = 0; i < height / 2; ++i) {
    uint8_t* top = rows + size_t(i) * rowBytes;
    uint8_t* bottom = rows + size_t(height - 1 - i) * rowBytes;
    memcpy(scratch, top, rowBytes);
    memcpy(top, bottom, rowBytes);
    memcpy(bottom, scratch, rowBytes);
  }
}

// Rows without pad bytes are flipped where the raster fill left them, so the picture's bytes are touched in one
// place; padded rows are moved from the raster that follows them in the block.
const uint8_t* FillDibRows(GifStream* stream, const GifImageStart& image) {
  const int stride = GifDibStride(image.width);
  const size_t rowBytes = 3 * size_t(image.width);
  const bool unpadded = size_t(stride) == rowBytes;
  const uint64_t rowsBytes = unpadded ? 0 : uint64_t(stride) * uint64_t(image.height);
  const uint64_t bytes = rowsBytes + GifRasterBytes(image.width, image.height);
  if (bytes > SIZE_MAX) return nullptr;
  uint8_t* block = DrawStorage(size_t(bytes));
  if (!block) return nullptr;
  uint8_t* raster = block + rowsBytes;
  const GifColorTable blueGreenRed = RedBlueExchanged(image.table);
  if (!FillRaster(stream, raster, image.width, image.height, &blueGreenRed, image.interlaced)) return nullptr;
  if (unpadded) {
    // The raster's room past its pixels holds a scratch row.
    ExchangeRows(raster, rowBytes, image.height, raster + rowBytes * size_t(image.height) + kLzwOutputSlack);
  } else {
    PlaceRowsBottomUp(raster, image.width, image.height, stride, block);
  }
  LastGifImage = GifImageSize{image.width, image.height, stride};
  return block;
}

}  // namespace

const uint8_t* DecodeGifDibRowsFrom(GifStream* stream, uint64_t rasterLimit) {
  GifImageStart image;
  return ReadGifImageStart(stream, &image, rasterLimit) ? FillDibRows(stream, image) : nullptr;
}

const uint8_t* DecodeGifDibRows(const char* path) {
  if (!path) return nullptr;
  FILE* file = OpenRegularFileStream(path);
  if (!file) return nullptr;
  GifStream stream;
  OpenGifFileStream(&stream, file);
  const uint8_t* rows = DecodeGifDibRowsFrom(&stream, kGifRasterLimit);
  fclose(file);
  return rows;
}

void TrimGifDrawBlock() {
  if (LastGifDrawBlock.bytes > kKeptBlockLimit) ReleaseGifDrawBlock();
}

void ReleaseGifDrawBlock() {
  free(LastGifDrawBlock.data);
  LastGifDrawBlock = GifDrawBlock{nullptr, 0};
}

// The DIB rows of QGIF_DrawFile made in one block kept from call to call: the raster fill stores blue, green,
// red straight into the rows, bottom row first, padded.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file/regular_file.h"
#include "gif/gif_dib.h"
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

// The decoder writes the rows where they end up, bottom row first, blue, green, red through an exchanged colour
// table; the pad bytes, which it never writes, are zeroed so that no stale memory reaches GDI.
const uint8_t* FillDibRows(GifStream* stream, const GifImageStart& image) {
  const size_t width = size_t(image.width);
  const size_t height = size_t(image.height);
  const size_t stride = size_t(GifDibStride(image.width));
  const uint64_t rowsBytes = uint64_t(stride) * uint64_t(height);
  const uint64_t bytes = rowsBytes + kLzwWorkspaceBytes;
  if (bytes > SIZE_MAX) return nullptr;
  uint8_t* block = DrawStorage(size_t(bytes));
  if (!block) return nullptr;
  const GifColorTable blueGreenRed = RedBlueExchanged(image.table);
  const GifPixelRows rows{block, (height - 1) * stride, -ptrdiff_t(stride), width, height, image.interlaced,
                          size_t(rowsBytes)};
  if (!FillGifRows(stream, rows, &blueGreenRed)) return nullptr;
  const size_t padBytes = stride - 3 * width;
  if (padBytes > 0)
    for (size_t y = 0; y < height; ++y) memset(block + y * stride + 3 * width, 0, padBytes);
  LastGifImage = GifImageSize{image.width, image.height, int(stride)};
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

// The DIB rows of QGIF_DrawFile, made in one block that the call has to itself: the raster fill stores blue,
// green, red straight into the rows, bottom row first, padded; the decoder's workspace and state follow the rows.
#include <cstdio>
#include <cstring>
#include <new>

#include "file/regular_file.h"
#include "gif/gif_dib.h"
#include "gif/gif_draw_block.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"

namespace {

GifColorTable RedBlueExchanged(const GifColorTable& table) {
  GifColorTable exchanged;
  memcpy(exchanged.red, table.blue, sizeof exchanged.red);
  memcpy(exchanged.green, table.green, sizeof exchanged.green);
  memcpy(exchanged.blue, table.red, sizeof exchanged.blue);
  return exchanged;
}

// Where the decoder state begins in a block whose rows and workspace take bytes: aligned for its fields.
constexpr uint64_t DecoderOffset(uint64_t bytes) {
  return (bytes + alignof(LzwDecoderState) - 1) / alignof(LzwDecoderState) * alignof(LzwDecoderState);
}

// The decoder writes the rows where they end up, bottom row first, blue, green, red through an exchanged colour
// table; the pad bytes, which it never writes, are zeroed so that no stale memory reaches GDI.
uint8_t* FillDibRows(GifStream* stream, const GifImageStart& image, GifImageSize* sizeOut) {
  const size_t width = size_t(image.width);
  const size_t height = size_t(image.height);
  const size_t stride = size_t(GifDibStride(image.width));
  const uint64_t rowsBytes = uint64_t(stride) * uint64_t(height);
  const uint64_t decoderAt = DecoderOffset(rowsBytes + kLzwWorkspaceBytes);
  const uint64_t bytes = decoderAt + sizeof(LzwDecoderState);
  if (bytes > SIZE_MAX) return nullptr;
  uint8_t* block = TakeGifDrawBlock(size_t(bytes));
  if (!block) return nullptr;
  LzwDecoderState* decoder = new (block + decoderAt) LzwDecoderState{};
  const GifColorTable blueGreenRed = RedBlueExchanged(image.table);
  const GifPixelRows rows{block, (height - 1) * stride, -ptrdiff_t(stride), width, height, image.interlaced,
                          size_t(rowsBytes)};
  if (!FillGifRows(stream, decoder, rows, &blueGreenRed)) {
    GiveBackGifDrawBlock(block);
    return nullptr;
  }
  const size_t padBytes = stride - 3 * width;
  if (padBytes > 0)
    for (size_t y = 0; y < height; ++y) memset(block + y * stride + 3 * width, 0, padBytes);
  *sizeOut = GifImageSize{image.width, image.height, int(stride)};
  return block;
}

}  // namespace

uint8_t* DecodeGifDibRowsFrom(GifStream* stream, uint64_t rasterLimit, GifImageSize* sizeOut) {
  GifImageStart image;
  if (!ReadGifImageStart(stream, &image, rasterLimit)) return nullptr;
  uint8_t* rows = FillDibRows(stream, image, sizeOut);
  GiveBackGlobalColorTable(image.global);
  return rows;
}

uint8_t* DecodeGifDibRows(const char* path, GifImageSize* sizeOut) {
  if (!path) return nullptr;
  FILE* file = OpenRegularFileStream(path);
  if (!file) return nullptr;
  GifStream stream;
  uint8_t* rows = OpenGifFileStream(&stream, file) ? DecodeGifDibRowsFrom(&stream, kGifRasterLimit, sizeOut) : nullptr;
  fclose(file);
  return rows;
}

void ReleaseGifDibRows(uint8_t* rows) { GiveBackGifDrawBlock(rows); }

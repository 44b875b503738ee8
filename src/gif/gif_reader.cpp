// The GIF stream reader: the walk to the first image (gif_walk.cpp), the colour table it takes, and its raster fill.
#include "gif/gif_reader.h"

#include <cstdlib>
#include <cstring>

#include "file/regular_file.h"
#include "gif/lzw.h"
#include "gif/lzw_bulk.h"
#include "gif/gif_walk.h"

uint64_t GifRasterBytes(int width, int height) {
  const uint64_t w = uint64_t(width);
  const uint64_t h = uint64_t(height);
  // After the pixels: the decoder's workspace.
  return 3 * w * h + kLzwWorkspaceBytes;
}

int FillGifRows(GifStream* stream, LzwDecoderState* z, const GifPixelRows& rows, const GifColorTable* table) {
  uint8_t minimumCodeSize;
  if (!GifReadByte(stream, &minimumCodeSize)) return 0;
  if (LzwStart(stream, z, minimumCodeSize) < 0) return 0;
  if (rows.width == 0 || rows.height == 0) return 1;
  LzwDecodeRows(stream, z, table, rows);
  return 1;
}

int FillRaster(GifStream* stream, LzwDecoderState* z, uint8_t* raster, int width, int height,
               const GifColorTable* table, bool interlaced) {
  const size_t w = width > 0 ? size_t(width) : 0;
  const size_t h = height > 0 ? size_t(height) : 0;
  return FillGifRows(stream, z, GifPixelRows{raster, 0, ptrdiff_t(3 * w), w, h, interlaced, 3 * w * h}, table);
}

namespace {

// The table of an image without a local one: the global table as the calls before left it, under the entries
// that this file's global table gave (entries past its size are the earlier files').
bool CarriedTable(const GifGlobalEntries& own, GifColorTable* table) {
  if (own.count < 256 && !TakeGlobalColorTable(table)) return false;
  const size_t count = size_t(own.count);
  memcpy(table->red, own.table.red, count);
  memcpy(table->green, own.table.green, count);
  memcpy(table->blue, own.table.blue, count);
  return true;
}

// Walks up to the first image's data; ReadGifImageStart gives the global entries back when this fails.
bool ReadUpToImageData(GifStream* stream, GifImageStart* image, uint64_t rasterLimit) {
  GifFirstImage found;
  if (WalkToFirstImageData(stream, rasterLimit, &found, &image->global, &image->table) != GifStartStop::kImageData)
    return false;
  image->width = found.image.width;
  image->height = found.image.height;
  image->interlaced = found.image.interlaced;
  if (GifRasterBytes(image->width, image->height) > SIZE_MAX) return false;
  // Without a local table the image takes the global table as it stands, filled by this file or by earlier ones.
  return found.image.tableEntries > 0 || CarriedTable(image->global, &image->table);
}

}  // namespace

bool ReadGifImageStart(GifStream* stream, GifImageStart* image, uint64_t rasterLimit) {
  image->global.count = 0;
  if (ReadUpToImageData(stream, image, rasterLimit)) return true;
  GiveBackGlobalColorTable(image->global);
  return false;
}

uint8_t* DecodeGifStream(GifStream* stream, int* widthOut, int* heightOut, uint64_t rasterLimit) {
  GifImageStart image;
  if (!ReadGifImageStart(stream, &image, rasterLimit)) return nullptr;
  uint8_t* raster = static_cast<uint8_t*>(malloc(size_t(GifRasterBytes(image.width, image.height))));
  LzwDecoderState* decoder = static_cast<LzwDecoderState*>(calloc(1, sizeof(LzwDecoderState)));
  const bool filled = raster && decoder &&
                      FillRaster(stream, decoder, raster, image.width, image.height, &image.table, image.interlaced);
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

uint8_t* DecodeGifFile(const char* path, int* widthOut, int* heightOut) {
  if (!path) return nullptr;
  FILE* file = OpenRegularFileStream(path);
  if (!file) return nullptr;
  GifStream stream;
  uint8_t* raster =
      OpenGifFileStream(&stream, file) ? DecodeGifStream(&stream, widthOut, heightOut, kGifRasterLimit) : nullptr;
  fclose(file);
  return raster;
}

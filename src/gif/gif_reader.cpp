// The GIF stream reader: header, logical screen, colour tables, extensions and the first image's raster fill.
#include "gif/gif_reader.h"

#include <cstdlib>
#include <cstring>

#include "dib/byte_cursor.h"
#include "file/regular_file.h"
#include "gif/lzw.h"
#include "gif/lzw_bulk.h"

bool IsGifHeader(const uint8_t* header) {
  return memcmp(header, "GIF", 3) == 0 && (memcmp(header + 3, "87a", 3) == 0 || memcmp(header + 3, "89a", 3) == 0);
}

namespace {

// The most pixels that LZW data of bytes bytes can make. The k-th code after a clear makes at most k pixels (its
// string extends one made by an earlier code by one pixel), and at most 4096; it is at least floor(log2(k + 1))
// bits wide, as the codes widen with the table. Clear codes only start the strings short again, so data without
// them makes the most: the strings grow until the table is full (about 8.4 million pixels in under 6 KB), then
// every 12-bit code makes 4096, about 2731 pixels a byte.
uint64_t MostLzwPixels(uint64_t bytes) {
  if (bytes > UINT64_MAX / 8) return UINT64_MAX;
  uint64_t bits = 8 * bytes;
  uint64_t pixels = 0;
  uint64_t k = 1;
  for (int width = 1; k < 4096; ++k) {
    while (width < 12 && (k + 1) >> (width + 1) != 0) ++width;
    if (bits < uint64_t(width)) return pixels;
    bits -= uint64_t(width);
    pixels += k;
  }
  const uint64_t fullCodes = bits / 12;
  if (fullCodes > (UINT64_MAX - pixels) / 4096) return UINT64_MAX;
  return pixels + 4096 * fullCodes;
}

}  // namespace

uint64_t GifPixelsBackedBy(uint64_t bytes) {
  constexpr uint64_t kPixelsOfOneCode = 4096;  // an image too small to refuse on any length
  const uint64_t most = MostLzwPixels(bytes);
  if (most > (UINT64_MAX - kPixelsOfOneCode) / 3) return UINT64_MAX;
  return kPixelsOfOneCode + 3 * most;
}

uint64_t GifRasterBytes(int width, int height) {
  const uint64_t w = uint64_t(width);
  const uint64_t h = uint64_t(height);
  // After the pixels: the decoder's workspace.
  return 3 * w * h + kLzwWorkspaceBytes;
}

int ReadColorTable(GifStream* stream, int count, GifColorTable* table, int* storedOut) {
  int stored = 0;
  for (; stored < count; ++stored) {
    uint8_t rgb[3];
    if (!GifRead(stream, rgb, 3)) break;
    table->red[stored] = rgb[0];
    table->green[stored] = rgb[1];
    table->blue[stored] = rgb[2];
  }
  if (storedOut) *storedOut = stored;
  return stored == count ? 1 : 0;
}

void SkipExtension(GifStream* stream, int /*label*/) {
  uint8_t scratch[256];  // never looked at
  while (ReadSubBlock(stream, scratch, nullptr) > 0) {
  }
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

// Reads from the logical screen descriptor up to the first image's data; ReadGifImageStart gives the global
// entries back when this fails.
bool ReadUpToImageData(GifStream* stream, GifImageStart* image, uint64_t rasterLimit) {
  uint8_t header[6];
  if (!GifRead(stream, header, sizeof header) || !IsGifHeader(header)) return false;
  uint8_t screen[7];
  if (!GifRead(stream, screen, sizeof screen)) return false;
  // A table cut short still gives the entries read, as if they had been written where the carried ones are.
  if ((screen[4] & 0x80) && !ReadColorTable(stream, 2 << (screen[4] & 7), &image->global.table,
                                            &image->global.count))
    return false;

  // Every byte other than an extension introducer or an image separator is passed over, the trailer too.
  for (;;) {
    uint8_t block;
    if (!GifReadByte(stream, &block)) return false;
    if (block == 0x2C) break;
    if (block == 0x21) {
      uint8_t label;
      if (!GifReadByte(stream, &label)) return false;
      SkipExtension(stream, label);
    }
  }

  // The image descriptor: left, top, width, height, then the packed fields.
  uint8_t descriptor[9];
  if (!GifRead(stream, descriptor, sizeof descriptor)) return false;
  ByteCursor fields = CursorOver(descriptor, sizeof descriptor);
  uint16_t width = 0, height = 0;
  uint8_t packed = 0;
  if (!CursorSkip(&fields, 4) || !ReadLe16(&fields, &width) || !ReadLe16(&fields, &height) ||
      !ReadU8(&fields, &packed))
    return false;
  image->width = width;
  image->height = height;
  image->interlaced = (packed & 0x40) != 0;
  if (image->width == 0 || image->height == 0) return false;
  if (uint64_t(image->width) * uint64_t(image->height) > GifPixelsBackedBy(GifBytesLeft(stream))) return false;
  if (3 * uint64_t(image->width) * uint64_t(image->height) > rasterLimit ||
      GifRasterBytes(image->width, image->height) > SIZE_MAX)
    return false;

  // Without a local table the image takes the global table as it stands, filled by this file or by earlier ones.
  if (packed & 0x80) {
    memset(&image->table, 0, sizeof image->table);  // entries past the table's size are black
    return ReadColorTable(stream, 2 << (packed & 7), &image->table) != 0;
  }
  return CarriedTable(image->global, &image->table);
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

// The GIF stream reader: header, logical screen, colour tables, extensions and the first image's raster fill.
#include "gif/gif_reader.h"

#include <cstdlib>
#include <cstring>

#include "file/regular_file.h"
#include "gif/lzw.h"
#include "gif/lzw_bulk.h"

uint64_t GifRasterBytes(int width, int height) {
  const uint64_t w = uint64_t(width);
  const uint64_t h = uint64_t(height);
  // After the pixels: the decoder's workspace.
  return 3 * w * h + kLzwWorkspaceBytes;
}

int ReadColorTable(GifStream* stream, int count, GifColorTable* table) {
  for (int i = 0; i < count; ++i) {
    uint8_t rgb[3];
    if (!GifRead(stream, rgb, 3)) return 0;
    table->red[i] = rgb[0];
    table->green[i] = rgb[1];
    table->blue[i] = rgb[2];
  }
  return 1;
}

void SkipExtension(GifStream* stream, int /*label*/) {
  while (ReadSubBlock(stream, subBlockScratch) > 0) {
  }
}

int FillGifRows(GifStream* stream, const GifPixelRows& rows, const GifColorTable* table) {
  uint8_t minimumCodeSize;
  if (!GifReadByte(stream, &minimumCodeSize)) return 0;
  if (LzwStart(stream, minimumCodeSize) < 0) return 0;
  if (rows.width == 0 || rows.height == 0) return 1;
  LzwDecodeRows(stream, table, rows);
  return 1;
}

int FillRaster(GifStream* stream, uint8_t* raster, int width, int height, const GifColorTable* table,
               bool interlaced) {
  const size_t w = width > 0 ? size_t(width) : 0;
  const size_t h = height > 0 ? size_t(height) : 0;
  return FillGifRows(stream, GifPixelRows{raster, 0, ptrdiff_t(3 * w), w, h, interlaced, 3 * w * h}, table);
}

bool ReadGifImageStart(GifStream* stream, GifImageStart* image, uint64_t rasterLimit) {
  uint8_t header[6];
  if (!GifRead(stream, header, sizeof header) || !IsGifHeader(header)) return false;
  uint8_t screen[7];
  if (!GifRead(stream, screen, sizeof screen)) return false;
  const int globalEntries = ReadGifScreen(screen).tableEntries;
  if (globalEntries > 0 && !ReadColorTable(stream, globalEntries, &globalColorTable)) return false;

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
  uint8_t bytes[kGifDescriptorBytes];
  if (!GifRead(stream, bytes, sizeof bytes)) return false;
  const GifImageDescriptor descriptor = ReadGifImageDescriptor(bytes);
  image->width = descriptor.width;
  image->height = descriptor.height;
  image->interlaced = descriptor.interlaced;
  if (JudgeGifImage(descriptor, GifBytesLeft(stream), rasterLimit) != GifImageRefusal::kNone ||
      GifRasterBytes(image->width, image->height) > SIZE_MAX)
    return false;

  // Without a local table the image takes the global table as it stands, filled by this file or by earlier ones.
  if (descriptor.tableEntries > 0) {
    memset(&image->table, 0, sizeof image->table);  // entries past the table's size are black
    return ReadColorTable(stream, descriptor.tableEntries, &image->table) != 0;
  }
  image->table = globalColorTable;
  return true;
}

uint8_t* DecodeGifStream(GifStream* stream, int* widthOut, int* heightOut, uint64_t rasterLimit) {
  GifImageStart image;
  if (!ReadGifImageStart(stream, &image, rasterLimit)) return nullptr;
  uint8_t* raster = static_cast<uint8_t*>(malloc(size_t(GifRasterBytes(image.width, image.height))));
  if (!raster) return nullptr;
  if (!FillRaster(stream, raster, image.width, image.height, &image.table, image.interlaced)) {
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
  OpenGifFileStream(&stream, file);
  uint8_t* raster = DecodeGifStream(&stream, widthOut, heightOut, kGifRasterLimit);
  fclose(file);
  return raster;
}

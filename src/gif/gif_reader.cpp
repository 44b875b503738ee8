// The GIF stream reader: header, logical screen, colour tables, extensions and the first image's raster fill.
#include "gif/gif_reader.h"

#include <cstdlib>
#include <cstring>

#include "dib/byte_cursor.h"
#include "file/regular_file.h"
#include "gif/lzw.h"
#include "gif/lzw_bulk.h"

namespace {

// The row that the k-th decoded row of an interlaced image belongs to is found the other way round: the
// decoding position of each raster row, pass by pass (rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...).
size_t InterlacedDecodeRow(size_t row, size_t height) {
  const size_t pass0 = (height + 7) / 8;
  const size_t pass1 = (height + 3) / 8;
  const size_t pass2 = (height + 1) / 4;
  if (row % 8 == 0) return row / 8;
  if (row % 8 == 4) return pass0 + row / 8;
  if (row % 4 == 2) return pass0 + pass1 + row / 4;
  return pass0 + pass1 + pass2 + row / 2;
}

// Moves rows stored in decoding order to their interlaced places, following each cycle of the permutation with
// one scratch row; marks (one byte a row) note the rows already in place.
void PlaceInterlacedRows(uint8_t* rows, size_t rowBytes, size_t height, uint8_t* scratch, uint8_t* marks) {
  memset(marks, 0, height);
  for (size_t start = 0; start < height; ++start) {
    if (marks[start]) continue;
    marks[start] = 1;
    size_t source = InterlacedDecodeRow(start, height);
    if (source == start) continue;
    memcpy(scratch, rows + start * rowBytes, rowBytes);
    size_t target = start;
    while (source != start) {
      memcpy(rows + target * rowBytes, rows + source * rowBytes, rowBytes);
      target = source;
      marks[target] = 1;
      source = InterlacedDecodeRow(target, height);
    }
    memcpy(rows + target * rowBytes, scratch, rowBytes);
  }
}

}  // namespace

bool IsGifHeader(const uint8_t* header) {
  return memcmp(header, "GIF", 3) == 0 && (memcmp(header + 3, "87a", 3) == 0 || memcmp(header + 3, "89a", 3) == 0);
}

uint64_t GifPixelsBackedBy(uint64_t bytes) {
  constexpr uint64_t kPixelsPerByte = 8192;
  constexpr uint64_t kPixelsOfOneCode = 4096;  // an image too small to refuse on any length
  if (bytes > (UINT64_MAX - kPixelsOfOneCode) / kPixelsPerByte) return UINT64_MAX;
  return kPixelsOfOneCode + kPixelsPerByte * bytes;
}

uint64_t GifRasterBytes(int width, int height) {
  const uint64_t w = uint64_t(width);
  const uint64_t h = uint64_t(height);
  // After the pixels: the decoder's slack, a scratch row and the row marks of the interlace placement.
  return 3 * w * h + kLzwOutputSlack + 3 * w + h;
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

int FillRaster(GifStream* stream, uint8_t* raster, int width, int height, const GifColorTable* table,
               bool interlaced) {
  uint8_t minimumCodeSize;
  if (!GifReadByte(stream, &minimumCodeSize)) return 0;
  if (LzwStart(stream, minimumCodeSize) < 0) return 0;
  if (width <= 0 || height <= 0) return 1;

  uint8_t colors[256][4];
  for (int i = 0; i < 256; ++i) {
    colors[i][0] = table->red[i];
    colors[i][1] = table->green[i];
    colors[i][2] = table->blue[i];
    colors[i][3] = 0;
  }
  const size_t rowBytes = 3 * size_t(width);
  const size_t rows = size_t(height);
  // Interlaced rows are decoded in their order in the file, then moved to their places.
  LzwDecodePixels(stream, colors, raster, size_t(width) * rows);
  if (interlaced) {
    uint8_t* scratch = raster + rowBytes * rows + kLzwOutputSlack;
    PlaceInterlacedRows(raster, rowBytes, rows, scratch, scratch + rowBytes);
  }
  return 1;
}

bool ReadGifImageStart(GifStream* stream, GifImageStart* image, uint64_t rasterLimit) {
  uint8_t header[6];
  if (!GifRead(stream, header, sizeof header) || !IsGifHeader(header)) return false;
  uint8_t screen[7];
  if (!GifRead(stream, screen, sizeof screen)) return false;
  if ((screen[4] & 0x80) && !ReadColorTable(stream, 2 << (screen[4] & 7), &globalColorTable)) return false;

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

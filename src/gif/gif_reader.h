// The GIF stream reader: from the header to the first image, whose pixels the raster fill stores as RGB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gif/gif_header.h"
#include "gif/gif_state.h"
#include "gif/gif_stream.h"
#include "gif/gif_walk.h"
#include "gif/lzw_bulk.h"

// Bytes to allocate for a raster of width x height pixels: 3 a pixel, then room that the fill uses past them.
uint64_t GifRasterBytes(int width, int height);

// Decodes the image data at the stream (its minimum code size byte first) into rows with the decoder z, in the
// way FillRaster describes: 1, or 0 when there is no minimum code size byte or the decoder refuses it.
int FillGifRows(GifStream* stream, LzwDecoderState* z, const GifPixelRows& rows, const GifColorTable* table);

// Decodes the image data at the stream (its minimum code size byte first) into raster, GifRasterBytes(width,
// height) bytes, with the decoder z: RGB, top row first, rows without gaps. 1, or 0 when there is no minimum code
// size byte or the decoder refuses it. Data that stops short still returns 1: the pixels not reached are 0, 0, 0,
// and data that runs out without an end code colours the rest with entry 0.
int FillRaster(GifStream* stream, LzwDecoderState* z, uint8_t* raster, int width, int height,
               const GifColorTable* table, bool interlaced);

// The first image as the stream reader finds it: its size, row order and the colour table that colours it.
struct GifImageStart {
  int width;
  int height;
  bool interlaced;
  // The local table; or, for an image without one, the file's global entries over the carried global table as
  // it stood when the image was reached.
  GifColorTable table;
  GifGlobalEntries global;  // what the file's global table gave, carried over when the call finishes
};

// Reads from the header up to the first image's data (its minimum code size byte is next). False when the stream
// is no GIF, ends first, or the image is empty, claims more pixels than the rest of the stream can back, or its
// raster is larger than rasterLimit bytes; the file's global entries have then been given back. On true the
// caller gives back image->global with GiveBackGlobalColorTable once its decoding has ended.
bool ReadGifImageStart(GifStream* stream, GifImageStart* image, uint64_t rasterLimit);

// The first image of the GIF at the stream, as a raster that the caller releases with free(), with its width and
// height; null when the stream is no GIF, ends before the image, or the image is empty or larger than
// rasterLimit bytes. Carries the file's global table over to later calls.
uint8_t* DecodeGifStream(GifStream* stream, int* widthOut, int* heightOut, uint64_t rasterLimit);

// DecodeGifStream over the file at path, opened as raw bytes and closed before returning.
uint8_t* DecodeGifFile(const char* path, int* widthOut, int* heightOut);

// Decoding a whole run of LZW codes straight into the final rows of 3-byte pixels, with the results of one
// LzwNextIndex per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gif/gif_state.h"
#include "gif/gif_stream.h"

// Bytes of the decoder's workspace that follow the rows in their block: the colours of the table, 3 bytes an
// entry, and room for the wide reads of a string copy past the last row and past the colours; then where each
// string of the table can be copied from, 8 bytes an entry. The workspace belongs to the call, as the rows do.
constexpr size_t kLzwPaletteBytes = 832;
constexpr size_t kLzwWorkspaceBytes = kLzwPaletteBytes + 4096 * 8;

// Where the decoded pixels go: height rows of 3 x width bytes, picture row y beginning firstRow + y x rowStep
// bytes into block (rowStep is negative for rows stored bottom row first). The rows take their pixels in the
// file's order, that is pass by pass when interlaced; the bytes between rows are never written. The
// workspace begins workspace bytes into block, after the last byte of every row.
struct GifPixelRows {
  uint8_t* block;
  size_t firstRow;
  ptrdiff_t rowStep;
  size_t width;
  size_t height;
  bool interlaced;
  size_t workspace;
};

// After LzwStart on z: stores up to width x height pixels coloured from table (indices of 256 or more, which
// only first codes of corrupt data give, as 0, 0, 0), exactly as that many calls of LzwNextIndex would deliver
// them, stopping at the first negative result; the pixels not reached are set to 0, 0, 0. Returns the pixels
// stored.
size_t LzwDecodeRows(GifStream* stream, LzwDecoderState* z, const GifColorTable* table, const GifPixelRows& rows);

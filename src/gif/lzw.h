// GIF data sub-blocks and the LZW code reader and decoder that turn one image's data into palette indices.
// All state of one image's decoding is the LzwDecoderState that its caller hands in, so that images decode on
// many threads at once.
#pragma once

#include <cstdint>

#include "gif/gif_state.h"
#include "gif/gif_stream.h"

// LzwNextIndex results below 0.
constexpr int kLzwEndCode = -2;         // the end code was read
constexpr int kLzwSelfReference = -1;   // a table entry whose prefix is the entry itself (corrupt data)
constexpr int kLzwStackOverflow = -3;   // a prefix chain longer than pixelStack holds (a cycle: corrupt data)

// Reads one data sub-block into buffer (at least 255 bytes): its length 1 to 255, 0 for the terminator (nothing
// stored), -1 when the length byte or the bytes cannot be read in full. Sets *emptySubBlockSeen (unless null)
// when the length byte was read: 1 for the terminator, else 0.
int ReadSubBlock(GifStream* stream, uint8_t* buffer, int32_t* emptySubBlockSeen);

// The next code of n bits (1 to 12), least significant bit first, fetching sub-blocks as needed. Once the data
// has ended, bits past its end read as 0 and every later request returns 0.
int LzwReadCode(GifStream* stream, LzwDecoderState* z, int n);

// Fetches sub-blocks into codeBuffer until a request of n bits at bitPosition is covered or the data ends.
// LzwReadCode calls it when bitPosition + n >= bitEnd and the data has not ended.
void LzwFill(GifStream* stream, LzwDecoderState* z, int n);

// Resets the string table: literals below clearCode, every other entry prefix 0 and suffix 0.
void LzwResetTable(LzwDecoderState* z);

// Prepares the decoder z for an image whose minimum code size byte was minimumCodeSize; reads nothing. 0, or -1
// for a minimum code size above kGifLargestMinimumCodeSize (11), which the 4096-entry table cannot hold.
int LzwStart(GifStream* stream, LzwDecoderState* z, int minimumCodeSize);

// The next pixel's palette index (0 or more; a first code comes back as read, up to 4095), or kLzwEndCode,
// kLzwSelfReference, kLzwStackOverflow. Running out of data is no failure: the indices then come out as 0.
int LzwNextIndex(GifStream* stream, LzwDecoderState* z);

// The steps of LzwNextIndex that LzwDecodeRows shares: reading a first code (codes up to one that is not the
// clear code), and decoding one code already read while pixelStack is empty.
int LzwReadFirstCode(GifStream* stream, LzwDecoderState* z);
int LzwDecodeCode(GifStream* stream, LzwDecoderState* z, int code);

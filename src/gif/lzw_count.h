// How many pixels an image's LZW data yields, counted by the decoder's own exact steps (lzw.cpp) without storing
// them: what the qorvel command reports as the rows a file holds, by the rules that the drawing follows.
#pragma once

#include <cstdint>

#include "gif/gif_state.h"
#include "gif/gif_stream.h"

struct LzwPixelCount {
  // Results of LzwNextIndex before its first negative one, at most the pixels wanted: what LzwDecodeRows stores.
  uint64_t pixels;
  // Of those, the ones decoded from codes read before the data ran out; the rest are index 0.
  uint64_t pixelsOfData;
  // The data ended (its terminator, or the end of the stream) before an end code and before the pixels wanted:
  // the pixels after pixelsOfData are index 0.
  bool ranOut;
  bool streamCut;  // it ran out because the stream ended inside the data
};

// After LzwStart on z: counts up to wanted pixels of the data at the stream, then reads on to the end of the
// data (past its terminator), so that the stream stands at the block after the image.
LzwPixelCount LzwCountPixels(GifStream* stream, LzwDecoderState* z, uint64_t wanted);

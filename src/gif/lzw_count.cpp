// Counting an image's pixels with the exact steps of the LZW decoder.
#include "gif/lzw_count.h"

#include "gif/gif_walk.h"
#include "gif/lzw.h"

namespace {

// Whether the code just read came from the data: read before the data had ended, and not short of bits.
bool CodeOfData(const LzwDecoderState& z, bool endedBefore) {
  return !endedBefore && (!z.dataEnded || z.bitPosition <= z.bitEnd);
}

}  // namespace

LzwPixelCount LzwCountPixels(GifStream* stream, LzwDecoderState* state, uint64_t wanted) {
  LzwDecoderState& z = *state;
  LzwPixelCount count{};
  bool endCode = false;
  while (count.pixels < wanted) {
    const bool endedBefore = z.dataEnded != 0;
    int value = 0;
    bool ofData = false;
    if (z.firstCodePending) {
      z.firstCodePending = 0;
      value = LzwReadFirstCode(stream, state);
      ofData = CodeOfData(z, endedBefore);
    } else if (endedBefore && z.nextCode == 4096 && z.bitPosition + z.codeSize >= z.bitEnd) {
      // Every code now reads as 0 and adds no entry: each further pixel is index 0.
      count.pixels = wanted;
      break;
    } else {
      const int code = LzwReadCode(stream, state, z.codeSize);
      ofData = CodeOfData(z, endedBefore);
      value = LzwDecodeCode(stream, state, code);
    }
    if (value < 0) {
      endCode = value == kLzwEndCode;
      break;
    }
    // The string's other pixels wait on pixelStack; LzwNextIndex would hand them out without reading.
    const uint64_t made = 1 + uint64_t(z.stackTop);
    z.stackTop = 0;
    count.pixels = made < wanted - count.pixels ? count.pixels + made : wanted;
    if (ofData) count.pixelsOfData = count.pixels;
  }
  count.ranOut = z.dataEnded && !endCode && count.pixelsOfData < wanted;
  count.streamCut = count.ranOut && !z.emptySubBlockSeen;
  // The code reader's fills read whole sub-blocks: unless the terminator was met, skip those still to come.
  if (!z.dataEnded && !z.emptySubBlockSeen) SkipSubBlocks(stream);
  return count;
}

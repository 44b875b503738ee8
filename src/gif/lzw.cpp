// GIF data sub-blocks, the LZW code reader and the one-index-at-a-time LZW decoder.
#include "gif/lzw.h"

#include <cstring>

#include "gif/gif_header.h"

int ReadSubBlock(GifStream* stream, uint8_t* buffer, int32_t* emptySubBlockSeen) {
  uint8_t length;
  if (!GifReadByte(stream, &length)) return -1;
  if (emptySubBlockSeen) *emptySubBlockSeen = length == 0 ? 1 : 0;
  if (length == 0) return 0;
  if (!GifRead(stream, buffer, length)) return -1;
  return length;
}

void LzwFill(GifStream* stream, LzwDecoderState* state, int n) {
  LzwDecoderState& z = *state;
  do {
    // The unread bits (never more than 12) sit in the last two bytes; keep them in front of the new ones.
    if (z.codeBufferBytes >= 2) {
      z.codeBuffer[0] = z.codeBuffer[z.codeBufferBytes - 2];
      z.codeBuffer[1] = z.codeBuffer[z.codeBufferBytes - 1];
    }
    int count = ReadSubBlock(stream, z.codeBuffer + 2, &z.emptySubBlockSeen);
    if (count <= 0) {
      z.dataEnded = 1;
      count = 0;
      // Bits past the end of the data read as 0, never as what an earlier sub-block or image left here.
      memset(z.codeBuffer + 2, 0, 4);
    }
    const int oldEnd = z.bitEnd;
    z.codeBufferBytes = 2 + count;
    z.bitPosition = z.bitPosition - oldEnd + 16;
    z.bitEnd = 8 * z.codeBufferBytes;
    // A one-byte sub-block may leave a wide code short: fetch on until it is whole.
  } while (!z.dataEnded && z.bitPosition + n > z.bitEnd);
}

int LzwReadCode(GifStream* stream, LzwDecoderState* state, int n) {
  LzwDecoderState& z = *state;
  if (z.bitPosition + n >= z.bitEnd) {
    if (z.dataEnded) return 0;
    LzwFill(stream, state, n);
  }
  const uint8_t* bytes = z.codeBuffer + (z.bitPosition >> 3);
  const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16;
  z.bitPosition += n;
  return int((word >> ((z.bitPosition - n) & 7)) & ((1u << n) - 1));
}

void LzwResetTable(LzwDecoderState* state) {
  LzwDecoderState& z = *state;
  memset(z.prefixTable, 0, sizeof z.prefixTable);
  memset(z.suffixTable, 0, sizeof z.suffixTable);
  for (int i = 0; i < z.clearCode && i < 4096; ++i) z.suffixTable[i] = uint8_t(i);
}

int LzwStart(GifStream*, LzwDecoderState* state, int minimumCodeSize) {
  if (minimumCodeSize < 0 || minimumCodeSize > kGifLargestMinimumCodeSize) return -1;
  LzwDecoderState& z = *state;
  z.minCodeSize = minimumCodeSize;
  z.codeSize = minimumCodeSize + 1;
  z.clearCode = 1 << minimumCodeSize;
  z.endCode = z.clearCode + 1;
  z.nextCode = z.clearCode + 2;
  z.codeLimit = 2 * z.clearCode;
  z.bitPosition = 0;
  z.bitEnd = 0;
  z.dataEnded = 0;
  z.firstCodePending = 1;
  LzwResetTable(state);
  z.stackTop = 0;
  return 0;
}

int LzwReadFirstCode(GifStream* stream, LzwDecoderState* state) {
  LzwDecoderState& z = *state;
  int code;
  do {
    code = LzwReadCode(stream, state, z.codeSize);
    z.previousCode = code;
    z.firstByte = code;
  } while (code == z.clearCode);
  return code;
}

int LzwDecodeCode(GifStream* stream, LzwDecoderState* state, int code) {
  LzwDecoderState& z = *state;
  if (code == z.clearCode) {
    LzwResetTable(state);
    z.codeSize = z.minCodeSize + 1;
    z.codeLimit = 2 * z.clearCode;
    z.nextCode = z.clearCode + 2;
    z.stackTop = 0;
    return LzwReadFirstCode(stream, state);
  }
  if (code == z.endCode) {
    // When the last fill did not meet the terminator, skip to it, so the stream stands after the image data.
    if (!z.emptySubBlockSeen) {
      uint8_t scratch[260];
      while (ReadSubBlock(stream, scratch, &z.emptySubBlockSeen) > 0) {
      }
    }
    return kLzwEndCode;
  }
  const int incoming = code;
  if (code >= z.nextCode) {
    // Not yet in the table: the string of the previous code followed by its own first byte.
    if (z.stackTop >= int(sizeof z.pixelStack)) return kLzwStackOverflow;
    z.pixelStack[z.stackTop++] = uint8_t(z.firstByte);
    code = z.previousCode;
  }
  while (code >= z.clearCode) {
    if (z.stackTop >= int(sizeof z.pixelStack)) return kLzwStackOverflow;
    z.pixelStack[z.stackTop++] = z.suffixTable[code];
    if (z.prefixTable[code] == code) return kLzwSelfReference;
    code = z.prefixTable[code];
  }
  if (z.stackTop >= int(sizeof z.pixelStack)) return kLzwStackOverflow;
  z.firstByte = z.suffixTable[code];
  z.pixelStack[z.stackTop++] = uint8_t(z.firstByte);
  if (z.nextCode < 4096) {
    z.prefixTable[z.nextCode] = uint16_t(z.previousCode);
    z.suffixTable[z.nextCode] = uint8_t(z.firstByte);
    ++z.nextCode;
    if (z.nextCode >= z.codeLimit && z.codeLimit < 4096) {
      z.codeLimit *= 2;
      ++z.codeSize;
    }
  }
  z.previousCode = incoming;
  return z.pixelStack[--z.stackTop];
}

int LzwNextIndex(GifStream* stream, LzwDecoderState* state) {
  LzwDecoderState& z = *state;
  if (z.firstCodePending) {
    z.firstCodePending = 0;
    return LzwReadFirstCode(stream, state);
  }
  if (z.stackTop > 0) return z.pixelStack[--z.stackTop];
  return LzwDecodeCode(stream, state, LzwReadCode(stream, state, z.codeSize));
}

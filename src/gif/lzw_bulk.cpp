// The fast road through the LZW decoder: strings are copied from the pixels already written, instead of being
// walked through the prefix table onto pixelStack and handed out one index at a time.
//
// It keeps LzwState exactly as LzwNextIndex would, and falls back to the exact steps of lzw.cpp for everything
// that valid data meets rarely (clear and end codes, the last string of the image) or that corrupt data brings
// (first codes that are no literal, codes beyond the next free entry, and the table made from them).
#include "gif/lzw_bulk.h"

#include <cstring>

#include "gif/gif_state.h"
#include "gif/lzw.h"

namespace {

const uint8_t kBlack[4] = {0, 0, 0, 0};

inline void StorePixel(uint8_t* out, size_t position, const uint8_t (*colors)[4], int index) {
  memcpy(out + 3 * position, index < 256 ? colors[index] : kBlack, 4);
}

// Copies bytes from source to destination, which lies at least bytes after source. May write up to 15 bytes
// past the end and read up to 15 past the end of the source; those bytes are not yet decoded.
inline void CopyString(uint8_t* destination, const uint8_t* source, size_t bytes) {
  if (bytes <= 16) {
    uint8_t chunk[16];
    memcpy(chunk, source, 16);
    memcpy(destination, chunk, 16);
  } else if (bytes <= 48) {
    for (size_t i = 0; i < bytes; i += 16) {
      uint8_t chunk[16];
      memcpy(chunk, source + i, 16);
      memcpy(destination + i, chunk, 16);
    }
  } else {
    memcpy(destination, source, bytes);
  }
}

// After the data has ended every code reads as 0, the literal 0; once the table is full it adds no entry, so
// every remaining pixel is index 0.
size_t FillWithIndexZero(uint8_t* out, size_t position, size_t pixelCount, const uint8_t (*colors)[4]) {
  for (; position < pixelCount; ++position) memcpy(out + 3 * position, colors[0], 4);
  LzwState.previousCode = 0;
  LzwState.firstByte = 0;
  return position;
}

}  // namespace

size_t LzwDecodePixels(GifStream* stream, const uint8_t (*colors)[4], uint8_t* out, size_t pixelCount) {
  LzwDecoderState& z = LzwState;
  // Offsets in LzwCopyTable are 32-bit; a larger output is decoded by the exact steps alone.
  const bool copyable = pixelCount <= 0xFFFFFFFFu;
  // Whether every entry from clearCode + 2 to nextCode - 1 has its string in LzwCopyTable, previousCode's
  // string was the last one written (at previousPosition, previousLength pixels) and pixelStack is empty.
  bool clean = false;
  size_t position = 0;
  size_t previousPosition = 0;
  uint32_t previousLength = 0;

  while (position < pixelCount) {
    int code = -1;  // a code that the fast loop read and left to the exact steps
    if (clean) {
      const int clearCode = z.clearCode;
      const int endCode = z.endCode;
      const uint8_t* const buffer = z.codeBuffer;
      int bitPosition = z.bitPosition;
      int bitEnd = z.bitEnd;
      int codeSize = z.codeSize;
      int codeLimit = z.codeLimit;
      int nextCode = z.nextCode;
      int previousCode = z.previousCode;
      int firstByte = z.firstByte;
      while (position < pixelCount) {
        if (bitPosition + codeSize >= bitEnd) {
          if (z.dataEnded) {
            if (nextCode == 4096) break;  // the exact steps fill the rest with index 0
            code = 0;
          } else {
            z.bitPosition = bitPosition;
            z.bitEnd = bitEnd;
            code = LzwReadCode(stream, codeSize);
            bitPosition = z.bitPosition;
            bitEnd = z.bitEnd;
          }
        } else {
          const uint8_t* bytes = buffer + (bitPosition >> 3);
          const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16;
          code = int((word >> (bitPosition & 7)) & ((1u << codeSize) - 1));
          bitPosition += codeSize;
        }

        uint8_t* destination = out + 3 * position;
        uint32_t length;
        int stringFirst;  // first byte of this code's string
        if (code < clearCode) {
          stringFirst = code & 0xFF;
          length = 1;
          memcpy(destination, colors[stringFirst], 4);
        } else if (code > endCode && code < nextCode) {
          const LzwCopyEntry entry = LzwCopyTable[code];
          length = entry.length;
          if (length > pixelCount - position) break;
          CopyString(destination, out + 3 * size_t(entry.offset), 3 * size_t(length));
          stringFirst = entry.first;
        } else if (code == nextCode) {
          // The string of the previous code followed by its own first byte.
          length = previousLength + 1;
          if (length > pixelCount - position) break;
          CopyString(destination, out + 3 * previousPosition, 3 * size_t(previousLength));
          memcpy(destination + 3 * size_t(previousLength), colors[firstByte], 4);
          stringFirst = firstByte;
        } else {
          break;  // clear code, end code, or a code beyond the table
        }
        if (nextCode < 4096) {
          z.prefixTable[nextCode] = uint16_t(previousCode);
          z.suffixTable[nextCode] = uint8_t(stringFirst);
          LzwCopyTable[nextCode] = LzwCopyEntry{uint32_t(previousPosition), uint16_t(previousLength + 1),
                                                uint8_t(firstByte), 0};
          ++nextCode;
          if (nextCode >= codeLimit && codeLimit < 4096) {
            codeLimit *= 2;
            ++codeSize;
          }
        }
        previousCode = code;
        firstByte = stringFirst;
        previousPosition = position;
        previousLength = length;
        position += length;
        code = -1;
      }
      z.bitPosition = bitPosition;
      z.bitEnd = bitEnd;
      z.codeSize = codeSize;
      z.codeLimit = codeLimit;
      z.nextCode = nextCode;
      z.previousCode = previousCode;
      z.firstByte = firstByte;
      if (position == pixelCount) break;
    }

    // The exact steps of LzwNextIndex, one pixel.
    int value;
    bool firstCode = false;
    if (code >= 0) {
      firstCode = code == z.clearCode;
      value = LzwDecodeCode(stream, code);
    } else if (z.firstCodePending) {
      z.firstCodePending = 0;
      firstCode = true;
      value = LzwReadFirstCode(stream);
    } else if (z.stackTop > 0) {
      value = z.pixelStack[--z.stackTop];
    } else if (z.dataEnded && z.nextCode == 4096 && z.bitPosition + z.codeSize >= z.bitEnd) {
      position = FillWithIndexZero(out, position, pixelCount, colors);
      break;
    } else {
      code = LzwReadCode(stream, z.codeSize);
      firstCode = code == z.clearCode;
      value = LzwDecodeCode(stream, code);
    }
    if (value < 0) break;
    StorePixel(out, position, colors, value);
    // A literal first code starts a table whose strings are all copies of pixels written from here on.
    clean = firstCode && copyable && value < z.clearCode && value < 256;
    if (clean) {
      previousPosition = position;
      previousLength = 1;
    }
    ++position;
  }
  if (position < pixelCount) memset(out + 3 * position, 0, 3 * (pixelCount - position));
  return position;
}

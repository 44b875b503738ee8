// The GIF decoder's module-wide records, zero when the library is loaded and never cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

// A GIF colour table as the reader holds it: three planes of 256 bytes; entry i is (red[i], green[i], blue[i]).
struct GifColorTable {
  uint8_t red[256];
  uint8_t green[256];
  uint8_t blue[256];
};

// The LZW code reader and decoder of the image being decoded.
struct LzwDecoderState {
  // Code reader. Bytes 0 and 1 of codeBuffer carry the last two bytes of the previous fill (the bits not yet
  // read); from byte 2 on it holds the last sub-block read. Bit p is bit (p mod 8) of byte (p div 8).
  uint8_t codeBuffer[280];
  int32_t codeBufferBytes;  // valid bytes in codeBuffer: 2 + the length of the last sub-block read
  int32_t bitPosition;      // next bit to read
  int32_t bitEnd;           // 8 x codeBufferBytes: first bit past the valid data
  int32_t dataEnded;        // the terminator or a failed read has ended the image data

  // Decoder.
  int32_t minCodeSize;       // 0 to 11
  int32_t codeSize;          // width of the next code: minCodeSize + 1 up to 12
  int32_t clearCode;         // 2^minCodeSize
  int32_t endCode;           // clearCode + 1
  int32_t nextCode;          // next free table entry: clearCode + 2 up to 4096
  int32_t codeLimit;         // 2^codeSize, at most 4096: the codes widen when nextCode reaches it
  int32_t firstCodePending;  // the next LzwNextIndex reads the image's first code
  int32_t previousCode;      // last code decoded, or the first code read after a start or a clear code
  int32_t firstByte;         // first byte of the string decoded last (after a first code: that code)
  uint16_t prefixTable[4096];
  uint8_t suffixTable[4096];
  uint8_t pixelStack[8192];  // decoded bytes waiting to be returned, the top one next
  int32_t stackTop;          // bytes on pixelStack, 0 to 8192
};

// The storage that QGIF_DrawFile keeps from one call to the next, so that drawing pictures of one size again
// takes no fresh pages: the last picture's DIB rows and the decoder's workspace after them, exactly the bytes
// that picture needed. Released at detach.
struct GifDrawBlock {
  uint8_t* data;
  size_t bytes;
};

// Size and row stride of the last GIF image turned into DIB rows.
struct GifImageSize {
  int width;
  int height;
  int stride;
};

extern LzwDecoderState LzwState;
// Set by each ReadSubBlock that reads its length byte: 1 when the length was 0, else 0.
extern int emptySubBlockSeen;
// The last global colour table read; a file without tables of its own is coloured by what it holds.
extern GifColorTable globalColorTable;
// Where the sub-blocks of skipped extensions are read; never looked at.
extern uint8_t subBlockScratch[256];
extern GifImageSize LastGifImage;
extern GifDrawBlock LastGifDrawBlock;
// Held by QGIF_DrawFile for its whole road: the records above belong to one drawing at a time.
extern std::mutex GifRoadLock;

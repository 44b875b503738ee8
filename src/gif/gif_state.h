// The GIF decoder's records: the LZW state that one decoding owns, and the colour table that carries over from
// one call to the next, the only record the library keeps between calls.
#pragma once

#include <cstddef>
#include <cstdint>

// A GIF colour table as the reader holds it: three planes of 256 bytes; entry i is (red[i], green[i], blue[i]).
struct GifColorTable {
  uint8_t red[256];
  uint8_t green[256];
  uint8_t blue[256];
};

// The LZW code reader and decoder of one image. Each decoding has its own, zeroed before it starts (on the
// caller's stack, or in the block of the call that decodes), so images decode on many threads at once.
struct LzwDecoderState {
  // Code reader. Bytes 0 and 1 of codeBuffer carry the last two bytes of the previous fill (the bits not yet
  // read); from byte 2 on it holds the last sub-block read. Bit p is bit (p mod 8) of byte (p div 8).
  uint8_t codeBuffer[280];
  int32_t codeBufferBytes;  // valid bytes in codeBuffer: 2 + the length of the last sub-block read
  int32_t bitPosition;      // next bit to read
  int32_t bitEnd;           // 8 x codeBufferBytes: first bit past the valid data
  int32_t dataEnded;        // the terminator or a failed read has ended the image data
  // Set by each sub-block read of the code reader that reads its length byte: 1 when the length was 0, else 0.
  int32_t emptySubBlockSeen;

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

// Size and row stride of a GIF image turned into DIB rows.
struct GifImageSize {
  int width;
  int height;
  int stride;
};

// The entries that one file's global colour table gave: the first count entries of table.
struct GifGlobalEntries {
  GifColorTable table;
  int count;
};

// The global colour table as the calls that finished left it: each file's global table overwrites its first
// entries, nothing else writes it and nothing clears it. A file whose image has no table of its own is coloured
// by it, its own global entries first. It is taken and given back under a short lock of its own, so that calls
// on many threads decode at once and still see what the last call to finish left.
//
// Copies the table as it stands into table; false (table untouched) when the lock cannot be had.
bool TakeGlobalColorTable(GifColorTable* table);
// Writes the first entries.count entries over it, as the call that read them finishes.
void GiveBackGlobalColorTable(const GifGlobalEntries& entries);

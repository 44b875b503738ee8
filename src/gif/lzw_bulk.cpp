// The fast road through the LZW decoder: strings are copied from pixels already written (a literal from the
// table's colours), instead of being walked through the prefix table onto pixelStack and handed out one index at
// a time. The pixels go straight to their final rows, so no later pass moves them.
//
// It keeps the decoder state exactly as LzwNextIndex would, and falls back to the exact steps of lzw.cpp for
// everything that valid data meets rarely (clear and end codes, the last string of the image) or that corrupt data
// brings (first codes that are no literal, codes beyond the next free entry, and the table made from them).
#include "gif/lzw_bulk.h"

#include <cstring>

#include "gif/lzw.h"

namespace {

// Where a table entry's string can be copied from: a run of 3 x length bytes at offset in the row block. An
// entry made while its string crossed from one row to another has no such run until it is written again; its
// offset is then the position of its first pixel in the file's order.
struct CopyEntry {
  uint32_t offset;
  uint16_t length;  // pixels
  uint8_t first;    // first index of the string
  uint8_t flags;
};
// The fast loop reads an entry as one little-endian 64-bit word.
static_assert(sizeof(CopyEntry) == 8, "a copy entry is one 64-bit word");
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the copy table is read as little-endian words"
#endif
constexpr uint8_t kExactSteps = 1;  // clear and end codes
constexpr uint8_t kNoRun = 2;       // the string's pixels lie in more than one row: offset is its position

// The copy table lives in the workspace, which has no alignment of its own: entries go in and out as bytes.
inline void StoreEntry(uint8_t* table, int code, const CopyEntry& entry) {
  memcpy(table + 8 * size_t(code), &entry, sizeof entry);
}

// The literal colours in the workspace: entry 256 is the black of indices beyond the table.
constexpr size_t kBlackEntry = 256;

// The pixel being written and the row it is in.
struct RowWriter {
  uint8_t* dest;
  uint8_t* rowEnd;
  uint8_t* firstRow;
  ptrdiff_t rowStep;
  size_t rowBytes;
  size_t height;
  bool interlaced;
  int pass;
  size_t row;
  size_t rowsEntered;
  size_t width;       // pixels in a picture row
  size_t pixelCount;  // pixels in the picture
};

const size_t kPassFirst[4] = {0, 4, 2, 1};
const size_t kPassStep[4] = {8, 8, 4, 2};

void EnterRow(RowWriter* w) {
  w->dest = w->firstRow + ptrdiff_t(w->row) * w->rowStep;
  w->rowEnd = w->dest + w->rowBytes;
}

// Moves to the next row in the file's order; after the last one, no row has room.
void NextRow(RowWriter* w) {
  if (!w->interlaced) {
    ++w->row;
  } else {
    w->row += kPassStep[w->pass];
    while (w->row >= w->height && w->pass < 3) w->row = kPassFirst[++w->pass];
  }
  ++w->rowsEntered;
  if (w->row < w->height) {
    EnterRow(w);
  } else {
    w->dest = w->rowEnd = nullptr;
  }
}

// Pixels still to be written.
size_t Remaining(const RowWriter& w) {
  if (!w.dest) return 0;
  return size_t(w.rowEnd - w.dest) / 3 + (w.height - 1 - w.rowsEntered) * (w.rowBytes / 3);
}

// Stores one pixel exactly; the caller knows that the picture has room for it.
inline void PutPixel(RowWriter* w, const uint8_t* color) {
  memcpy(w->dest, color, 3);
  w->dest += 3;
  if (w->dest == w->rowEnd) NextRow(w);
}

// Whether the pixels written since the writer had entered rowsAtStart rows lie in one row, and so in one run.
bool InOneRow(const RowWriter& w, size_t rowsAtStart) {
  const size_t entered = w.rowsEntered - rowsAtStart;
  // One row entered is still one run when the last pixel ended the row it began in.
  return entered == 0 || (entered == 1 && (w.dest == nullptr || w.dest == w.rowEnd - w.rowBytes));
}

// Stores count pixels from a run of bytes that no pixel still to be written overlaps, row by row.
void PutRun(RowWriter* w, const uint8_t* source, size_t count) {
  while (count > 0) {
    const size_t room = size_t(w->rowEnd - w->dest) / 3;
    const size_t now = count < room ? count : room;
    memcpy(w->dest, source, 3 * now);
    w->dest += 3 * now;
    source += 3 * now;
    count -= now;
    if (w->dest == w->rowEnd) NextRow(w);
  }
}

// Pixels written so far: the position in the file's order of the next one.
size_t Written(const RowWriter& w) { return w.pixelCount - Remaining(w); }

// Where the pixel at position (in the file's order) was written.
const uint8_t* WrittenPixel(const RowWriter& w, size_t position) {
  if (w.height == 1) return w.firstRow + 3 * position;  // rows written as one
  size_t k = position / w.width;
  const size_t column = position % w.width;
  size_t row = k;
  if (w.interlaced) {
    const size_t h = w.height;
    const size_t pass0 = (h + 7) / 8, pass1 = (h + 3) / 8, pass2 = (h + 1) / 4;
    if (k < pass0) {
      row = 8 * k;
    } else if ((k -= pass0) < pass1) {
      row = 4 + 8 * k;
    } else if ((k -= pass1) < pass2) {
      row = 2 + 4 * k;
    } else {
      row = 1 + 2 * (k - pass2);
    }
  }
  return w.firstRow + ptrdiff_t(row) * w.rowStep + 3 * column;
}

// Stores count pixels copied from those written from position on, row by row.
void PutWritten(RowWriter* w, size_t position, size_t count) {
  while (count > 0) {
    const size_t inRow = w->height == 1 ? count : w->width - position % w->width;
    const size_t now = count < inRow ? count : inRow;
    PutRun(w, WrittenPixel(*w, position), now);
    position += now;
    count -= now;
  }
}

// Bytes that CopyString may write past the end of its string, and read past the end of its source.
constexpr size_t kCopyOverrun = 32;

// Copies bytes from source to destination, whose bytes do not overlap the source's, in chunks of 16 and 32
// bytes. May write up to kCopyOverrun - 1 bytes past the end and read as many past the end of the source; the
// caller keeps both within its row and block. Long strings (screenshots' runs) go to memcpy.
inline void CopyString(uint8_t* destination, const uint8_t* source, size_t bytes) {
  uint8_t chunk[32];
  memcpy(chunk, source, 16);
  memcpy(destination, chunk, 16);
  if (bytes <= 16) return;
  if (bytes > 512) {
    memcpy(destination + 16, source + 16, bytes - 16);
    return;
  }
  for (size_t i = 16; i < bytes; i += 32) {
    memcpy(chunk, source + i, 32);
    memcpy(destination + i, chunk, 32);
  }
}

}  // namespace

size_t LzwDecodeRows(GifStream* stream, LzwDecoderState* state, const GifColorTable* table,
                     const GifPixelRows& rows) {
  LzwDecoderState& z = *state;
  uint8_t* const block = rows.block;
  uint8_t* const palette = block + rows.workspace;
  uint8_t* const copyTable = palette + kLzwPaletteBytes;
  for (size_t i = 0; i < 256; ++i) {
    palette[3 * i] = table->red[i];
    palette[3 * i + 1] = table->green[i];
    palette[3 * i + 2] = table->blue[i];
  }
  memset(palette + 3 * kBlackEntry, 0, kLzwPaletteBytes - 3 * kBlackEntry);
  const uint8_t* const black = palette + 3 * kBlackEntry;

  RowWriter w{};
  w.firstRow = block + rows.firstRow;
  w.rowStep = rows.rowStep;
  w.rowBytes = 3 * rows.width;
  w.height = rows.height;
  w.interlaced = rows.interlaced;
  w.width = rows.width;
  w.pixelCount = rows.width * rows.height;
  if (!rows.interlaced && rows.rowStep == ptrdiff_t(w.rowBytes)) {
    // Rows that follow each other are written as one.
    w.rowBytes *= rows.height;
    w.height = 1;
  }
  EnterRow(&w);
  const size_t pixelCount = rows.width * rows.height;
  size_t remaining = pixelCount;

  // Offsets in copyTable are 32-bit; a larger block is decoded by the exact steps alone.
  const bool copyable = rows.workspace + kLzwWorkspaceBytes <= 0xFFFFFFFFu;
  if (copyable) {
    const int literals = z.clearCode < 4096 ? z.clearCode : 4096;
    for (int code = 0; code < literals; ++code)
      StoreEntry(copyTable, code, CopyEntry{uint32_t(rows.workspace + 3 * size_t(code & 0xFF)), 1, uint8_t(code), 0});
    for (int code = literals; code < literals + 2 && code < 4096; ++code)
      StoreEntry(copyTable, code, CopyEntry{0, 0, 0, kExactSteps});
  }

  // Whether every entry from clearCode + 2 to nextCode - 1 is in copyTable, previousCode's string was the last
  // one written and pixelStack is empty. Then pending is the entry that the next code makes, but for its run
  // flag: the previous string's offset, its length + 1 and its first index; previousRunEnd is where the previous
  // string's run ends, or null when it lies in more than one row.
  bool clean = false;
  uint64_t pending = 0;
  uint8_t* previousRunEnd = nullptr;

  while (remaining > 0) {
    int code = -1;  // a code that the fast loop read and left to the exact steps
    if (clean) {
      const uint8_t* const buffer = z.codeBuffer;
      int bitPosition = z.bitPosition;
      int bitEnd = z.bitEnd;
      int codeSize = z.codeSize;
      uint32_t codeMask = (1u << codeSize) - 1;
      int nextCode = z.nextCode;
      int previousCode = z.previousCode;
      // The writer's position lives in registers here and goes back to w around the rarer steps. No string
      // that the loop copies ends its row, so the picture is never finished here.
      uint8_t* dest = w.dest;
      uint8_t* rowEnd = w.rowEnd;
      for (;;) {
        if (bitPosition + codeSize >= bitEnd) {
          if (z.dataEnded) {
            if (nextCode == 4096) break;  // the exact steps fill the rest with index 0
            code = 0;
          } else {
            z.bitPosition = bitPosition;
            z.bitEnd = bitEnd;
            code = LzwReadCode(stream, state, codeSize);
            bitPosition = z.bitPosition;
            bitEnd = z.bitEnd;
          }
        } else {
          // codeBuffer holds 8 bytes past any byte that a code ending before bitEnd starts in.
          uint64_t word;
          memcpy(&word, buffer + (bitPosition >> 3), sizeof word);
          code = int(uint32_t(word >> (bitPosition & 7)) & codeMask);
          bitPosition += codeSize;
        }

        uint8_t* const start = dest;
        uint64_t entry;  // this code's string as a copy entry
        if (code < nextCode) {
          memcpy(&entry, copyTable + 8 * size_t(code), sizeof entry);
          const size_t bytes = 3 * (size_t(entry >> 32) & 0xFFFF);
          if ((entry >> 56) == 0 && bytes + kCopyOverrun <= size_t(rowEnd - dest)) {
            CopyString(dest, block + uint32_t(entry), bytes);
            dest += bytes;
          } else {
            const uint32_t flags = uint32_t(entry >> 56);
            const size_t length = bytes / 3;
            w.dest = dest;
            if ((flags & kExactSteps) || length > Remaining(w)) break;
            const size_t rowsAtStart = w.rowsEntered;
            if (flags) {
              PutWritten(&w, uint32_t(entry), length);
            } else {
              PutRun(&w, block + uint32_t(entry), length);
            }
            if (InOneRow(w, rowsAtStart)) {
              // Written in one run, the string can be copied from here on.
              entry = (entry & 0x00FFFFFF00000000u) | uint32_t(start - block);
              if (flags) memcpy(copyTable + 8 * size_t(code), &entry, sizeof entry);
            } else {
              entry |= uint64_t(kNoRun) << 56;
            }
            dest = w.dest;
            rowEnd = w.rowEnd;
          }
        } else if (code == nextCode) {
          // The string of the previous code followed by its own first index: the entry this code makes.
          entry = pending & 0x00FFFFFFFFFFFFFFu;
          const size_t bytes = 3 * (size_t(entry >> 32) & 0xFFFF);
          const uint8_t* const firstColor = palette + 3 * (size_t(entry >> 48) & 0xFF);
          if (previousRunEnd && bytes + kCopyOverrun <= size_t(rowEnd - dest)) {
            CopyString(dest, block + uint32_t(entry), bytes - 3);
            memcpy(dest + bytes - 3, firstColor, 4);
            dest += bytes;
          } else {
            const size_t length = bytes / 3;
            w.dest = dest;
            if (length > Remaining(w)) break;
            const size_t rowsAtStart = w.rowsEntered;
            if (previousRunEnd) {
              PutRun(&w, block + uint32_t(entry), length - 1);
              PutPixel(&w, firstColor);
            } else {
              PutWritten(&w, Written(w) - (length - 1), length - 1);
              PutPixel(&w, firstColor);
            }
            if (!InOneRow(w, rowsAtStart)) entry |= uint64_t(kNoRun) << 56;
            dest = w.dest;
            rowEnd = w.rowEnd;
          }
          entry = (entry & 0xFFFFFFFF00000000u) | uint32_t(start - block);
        } else {
          break;  // a code beyond the table
        }
        const uint32_t length = uint32_t(entry >> 32) & 0xFFFF;
        const uint32_t stringFirst = uint32_t(entry >> 48) & 0xFF;
        if (nextCode < 4096) {
          z.prefixTable[nextCode] = uint16_t(previousCode);
          z.suffixTable[nextCode] = uint8_t(stringFirst);
          uint64_t made = pending;
          if (previousRunEnd != start) {
            // The previous string and this one's first pixel are no run: the entry keeps their position.
            w.dest = dest;
            const size_t previousStart = Written(w) - length - ((size_t(pending >> 32) & 0xFFFF) - 1);
            made = (pending & 0x00FFFFFF00000000u) | uint32_t(previousStart) | uint64_t(kNoRun) << 56;
          }
          memcpy(copyTable + 8 * size_t(nextCode), &made, sizeof made);
          ++nextCode;
          if (nextCode > int(codeMask) && codeSize < 12) {
            ++codeSize;
            codeMask = 2 * codeMask + 1;
          }
        }
        previousCode = code;
        previousRunEnd = (entry >> 56) ? nullptr : start + 3 * size_t(length);
        pending = uint32_t(start - block) | uint64_t(length + 1) << 32 | uint64_t(stringFirst) << 48;
        code = -1;
        if (!dest) break;  // the picture is complete
      }
      w.dest = dest;
      z.bitPosition = bitPosition;
      z.bitEnd = bitEnd;
      z.codeSize = codeSize;
      z.codeLimit = 1 << codeSize;
      z.nextCode = nextCode;
      z.previousCode = previousCode;
      z.firstByte = int(pending >> 48) & 0xFF;
      remaining = Remaining(w);
      if (remaining == 0) break;
    }

    // The exact steps of LzwNextIndex, one pixel.
    int value;
    bool firstCode = false;
    if (code >= 0) {
      firstCode = code == z.clearCode;
      value = LzwDecodeCode(stream, state, code);
    } else if (z.firstCodePending) {
      z.firstCodePending = 0;
      firstCode = true;
      value = LzwReadFirstCode(stream, state);
    } else if (z.stackTop > 0) {
      value = z.pixelStack[--z.stackTop];
    } else if (z.dataEnded && z.nextCode == 4096 && z.bitPosition + z.codeSize >= z.bitEnd) {
      // After the data has ended every code reads as 0, the literal 0; once the table is full it adds no entry,
      // so every remaining pixel is index 0.
      for (; remaining > 0; --remaining) PutPixel(&w, palette);
      z.previousCode = 0;
      z.firstByte = 0;
      break;
    } else {
      code = LzwReadCode(stream, state, z.codeSize);
      firstCode = code == z.clearCode;
      value = LzwDecodeCode(stream, state, code);
    }
    if (value < 0) break;
    uint8_t* const start = w.dest;
    PutPixel(&w, value < 256 ? palette + 3 * size_t(value) : black);
    --remaining;
    // A literal first code starts a table whose strings are all copies of pixels written from here on.
    clean = firstCode && copyable && value < z.clearCode && value < 256;
    if (clean) {
      pending = uint32_t(start - block) | uint64_t(2) << 32 | uint64_t(value) << 48;
      previousRunEnd = start + 3;
    }
  }
  const size_t stored = pixelCount - remaining;
  for (; remaining > 0; --remaining) PutPixel(&w, black);
  return stored;
}

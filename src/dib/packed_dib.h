// The packed DIB block: a header, its colour table and the pixel rows, laid out as GDI reads a BITMAPINFO (or a
// BITMAPCOREINFO), and the rules that locate them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qorvel32.h"

// The 12-byte header of the oldest BMP files: 16-bit width and height, and a table of 3-byte entries.
constexpr uint32_t kCoreHeaderBytes = 12;
constexpr uint32_t kInfoHeaderBytes = 40;
// The longest header (the fifth form of the info header); a reader needs at most this many bytes of it.
constexpr uint32_t kLongestHeaderBytes = 124;

// Why a header describes no rows a reader could take.
enum class DibRowsFault { kNone, kNegativeWidth, kNoBitCount, kRunLengthWithoutLength };

// Where the parts of a packed DIB lie, in bytes from the start of its header.
struct DibLayout {
  uint32_t headerSize;   // biSize: 12, 40, 52, 56, 64, 108 or 124
  int32_t width;
  int32_t height;        // as stored; negative for top-down rows (a 12-byte header has no sign)
  uint16_t bitCount;
  uint32_t compression;  // BI_RGB for a 12-byte header
  uint32_t colorCount;   // DibColorCount
  uint32_t entryBytes;   // of a colour-table entry: 4, or 3 behind a 12-byte header
  uint64_t tableOffset;  // behind the header and, for BI_BITFIELDS behind 40 bytes, the three masks
  uint64_t tableEnd;     // behind the colour table: where the rows follow unless a file header places them
  uint64_t tableReadEnd; // as far as GDI reads the table: at most 256 entries
  uint64_t rowsBytes;    // padded rows of the picture, or biSizeImage of run-length rows; saturating at 2^62
  bool rowsKnown;        // false when nothing a reader could take is described (see DibLayoutExtent)
  DibRowsFault rowsFault;  // why not, the first of these that holds: kNone when rowsKnown
};

// Whether a biSize is one of the header forms: 12, 40, 52, 56, 64, 108 or 124 bytes.
bool IsDibHeaderForm(uint32_t size);

// Number of colour-table entries: biClrUsed, else 2^biBitCount up to 8 bits per pixel, else none. A 12-byte
// header has no biClrUsed and always the full table.
uint32_t DibColorCount(const BITMAPINFOHEADER& header);

// Reads the layout of the header at the start of a block (at any alignment), of which `available` bytes may be
// read. False for a malformed header: a biSize that is none of the header forms, or fewer bytes available than
// its fields take (40, or 12 for the 12-byte header).
bool ReadDibLayout(const void* block, uint64_t available, DibLayout* layout);

// Reads the width and height alone, from the first 12 bytes of the header: false for a biSize that is none of
// the header forms, or fewer bytes available.
bool ReadDibSize(const void* block, uint64_t available, int32_t* width, int32_t* height);

// Reads the layout of a header that the caller vouches for (a block without a known length).
bool ReadDibLayout(const void* block, DibLayout* layout);

// How far into the block a drawing reads, with the rows at rowsOffset: the header, masks and colour table, and
// the rows. False for a header that describes nothing a reader could take: a negative width, no bits per pixel,
// or compressed rows (RLE) without their length in biSizeImage.
bool DibLayoutExtent(const DibLayout& layout, uint64_t rowsOffset, uint64_t* extent);

// Whether a block of blockSize bytes holds the header, the colour table and every pixel row that the header
// describes, with the rows right behind the table.
bool PackedDibFits(const void* block, uint64_t blockSize);

// The pixel rows of a packed DIB without a file header: right behind the header, the masks and the colour
// table. The header must be one ReadDibLayout takes.
const uint8_t* DibBits(const BITMAPINFOHEADER* block);

// Rows of a picture of this width and depth, padded to 4 bytes.
uint64_t DibRowStride(int32_t width, uint16_t bitCount);

// Reads the first 40 bytes of a block that may lie at any alignment. Only for headers of 40 bytes or more.
BITMAPINFOHEADER ReadDibHeader(const void* block);

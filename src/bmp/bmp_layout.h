// Where the picture of a BMP file (or a BMP file image) lies, and how much of it the bytes a road may read hold:
// one validation and one layout for the file exports and the memory exports alike.
#pragma once

#include <cstdint>

#include "dib/packed_dib.h"

// A road that has no length for its bytes: it reads what the header describes, with the rows behind the table.
constexpr uint64_t kBmpReadableAsDescribed = ~uint64_t{0};

// The most a header, its masks and the colour table as GDI reads it can take: what a copy of them needs.
constexpr uint64_t kLargestBmpInfoBytes = kLongestHeaderBytes + 256 * 4;

struct BmpPictureLayout {
  DibLayout dib;
  uint64_t readable;    // bytes of the packed DIB (from file offset 14) that the road may read
  uint64_t infoEnd;     // behind the header, the masks and the colour table as GDI reads them
  uint64_t rowsOffset;  // of the rows, from the start of the packed DIB
  uint64_t heldBytes;   // of the rows, within the readable bytes: whole rows, or bytes of run-length rows
  bool allHeld;         // heldBytes is every byte of rows the header describes
};

// The layout of a BMP file or image whose first `readable` bytes a road may read (kBmpReadableAsDescribed: as many
// as the header describes), from its file header and the first dibAvailable bytes of its packed DIB (a reader
// needs 40 of them, or 12 for the 12-byte header).
//
// The rows start at bfOffBits when it points at or past the end of the header (and of the three masks behind a
// 40-byte BI_BITFIELDS header) and the rows from there lie within the readable bytes; otherwise right behind the
// colour table. Refused (false): a header of no known form; fewer readable bytes than the two header reads of a
// file take (58, or 26 for the 12-byte header); a header that describes nothing a reader could take (see
// DibLayoutExtent) or rows of a compression other than none, RLE8, RLE4 and bit fields; a header, masks or
// colour table that the readable bytes do not hold.
bool LayOutBmp(const uint8_t* fileHeader, const uint8_t* dib, uint64_t dibAvailable, uint64_t readable,
               BmpPictureLayout* layout);

// What the memory exports may read of a BMP file image, from its first 18 bytes: bfSize when it covers the file
// header and the whole info header; otherwise (0 is common in images built in memory) no length is given, and the
// caller vouches for what the header describes (kBmpReadableAsDescribed).
uint64_t BmpImageReadable(const uint8_t* image);

// The layout that the memory exports give a BMP file image, of which `available` bytes exist
// (kBmpReadableAsDescribed when the caller vouches for the image): LayOutBmp with what BmpImageReadable says,
// false also when the header's fields lie beyond `available`.
bool LayOutBmpImage(const uint8_t* image, uint64_t available, BmpPictureLayout* layout);

// How many bytes of a BMP file or image, from its first, a drawing by this layout reads.
uint64_t BmpLayoutReach(const BmpPictureLayout& layout);

// Makes a copy of the header describe only the held rows (heldBytes of them, whole rows or run-length bytes):
// false when the picture has rows and none of them is held, so there is nothing to hand to GDI.
bool LimitHeaderToHeldRows(uint8_t* header, const BmpPictureLayout& layout, uint64_t heldBytes);

// Width and height as GDI reads them (a 12-byte header's are 16 bits), from the first 12 bytes of the packed
// DIB; false for a header of no known form.
bool ReadBmpSize(const uint8_t* dib, uint64_t dibAvailable, int* width, int* height);

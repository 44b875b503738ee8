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

// Why a road refuses a BMP file or image, the first rule that fails in the order the roads apply them.
enum class BmpRefusal {
  kNone,
  kFileHeaderCut,       // fewer than the 14 bytes of the file header
  kNoSignature,         // it does not start with "BM"
  kInfoReadCut,         // fewer than the 44 bytes of the second read behind it (the 12 of a 12-byte header)
  kUnknownHeaderForm,   // biSize is none of the header forms
  kNegativeWidth,       // the header describes no rows: see DibRowsFault
  kNoBitCount,
  kRunLengthWithoutLength,
  kUnknownCompression,  // rows of a compression other than none, RLE8, RLE4 and bit fields
  kInfoBeyondBytes,     // the header, masks and colour table as GDI reads them lie beyond the readable bytes
};

// What the file exports refuse of a file's first `arrived` bytes (of at most kBmpLeadBytes): the file header,
// the signature, the second read and the header's form; kNone when they measure it.
BmpRefusal JudgeBmpLead(const uint8_t* lead, uint64_t arrived);

// What the memory exports refuse when they measure a BMP file image, from its first 26 bytes: the signature,
// bfSize against the two header reads where bfSize gives the image's length, and the header's form.
BmpRefusal JudgeBmpImageLead(const uint8_t* image);

// LayOutBmp with the rule that refuses, or kNone with the layout written.
BmpRefusal JudgeBmpLayout(const uint8_t* fileHeader, const uint8_t* dib, uint64_t dibAvailable, uint64_t readable,
                          BmpPictureLayout* layout);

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
// LayOutBmpImage with the rule that refuses; beside JudgeBmpLayout's, kFileHeaderCut and kInfoReadCut when the
// header's fields lie beyond `available`.
BmpRefusal JudgeBmpImage(const uint8_t* image, uint64_t available, BmpPictureLayout* layout);

// How many bytes from an image's first the memory exports read of a header the caller vouches for, before they
// know its layout: the file header and the 40 bytes of an info header, or the 12 of a 12-byte header (its
// first 18 bytes tell which).
uint64_t BmpImageHeaderReach(const uint8_t* image);

// How many bytes of a BMP file or image, from its first, a drawing by this layout reads.
uint64_t BmpLayoutReach(const BmpPictureLayout& layout);

// Makes a copy of the header describe only the held rows (heldBytes of them, whole rows or run-length bytes):
// false when the picture has rows and none of them is held, so there is nothing to hand to GDI.
bool LimitHeaderToHeldRows(uint8_t* header, const BmpPictureLayout& layout, uint64_t heldBytes);

// Width and height as GDI reads them (a 12-byte header's are 16 bits), from the first 12 bytes of the packed
// DIB; false for a header of no known form.
bool ReadBmpSize(const uint8_t* dib, uint64_t dibAvailable, int* width, int* height);

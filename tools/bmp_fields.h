// Fields of a BMP file that `info` shows and warnings name, beside what bmp_layout.h reads: the file header's
// bfOffBits, the colour table's length and the alpha a 32-bit picture carries. All reads stay inside the bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "bmp_layout.h"

uint64_t BmpOffBits(const std::vector<unsigned char>& file);
// Entries of the colour table the layout places before the rows (3 bytes each for a 12-byte header, else 4).
uint64_t BmpColourEntries(const BmpLayout& layout);
// Whether a 32-bit picture gives any pixel a non-zero fourth byte in the rows the file holds, or names an alpha
// mask: what GDI ignores when it draws.
bool BmpCarriesAlpha(const std::vector<unsigned char>& file, const BmpLayout& layout);
// How the run-length data of a picture ends: by its end-of-bitmap code before its last row (early), or not at
// all within biSizeImage bytes before its last row (never); rowsReached counts the rows begun.
struct RunLengthEnding {
  bool early = false;
  bool never = false;
  uint64_t rowsReached = 0;
};
RunLengthEnding ReadRunLengthEnding(const std::vector<unsigned char>& file, const BmpLayout& layout);

// "BITMAPCOREHEADER" and so on for a header size.
const char* BmpHeaderName(uint32_t headerSize);

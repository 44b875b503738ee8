// Where the picture of a BMP file (or a BMP file image) lies: the packed DIB behind the 14-byte file header, and
// its pixel rows, which bfOffBits may place past the colour table.
#pragma once

#include <cstdint>

#include "dib/packed_dib.h"

struct BmpLayout {
  DibLayout dib;
  uint32_t fileSize;    // bfSize
  uint64_t rowsOffset;  // of the rows, from the start of the packed DIB (file offset 14)
  uint64_t extent;      // how far into the packed DIB a drawing reads; 0 when the header gives no length
  bool extentKnown;     // false for rows without a length (see DibLayoutExtent)
};

// The layout from the file header and the packed DIB's first dibAvailable bytes (a reader needs 40 of them, or
// 12 for the 12-byte header). The rows start at bfOffBits when it points past the colour table and leaves room
// for every row before bfSize, so that a gap between the two is not drawn; otherwise right behind the table.
// False for a header of no known form.
bool ReadBmpLayout(const uint8_t* fileHeader, const uint8_t* dib, uint64_t dibAvailable, BmpLayout* layout);

// Width and height as GDI reads them (a 12-byte header's are 16 bits), from the first 12 bytes of the packed
// DIB; false for a header of no known form.
bool ReadBmpSize(const uint8_t* dib, uint64_t dibAvailable, int* width, int* height);

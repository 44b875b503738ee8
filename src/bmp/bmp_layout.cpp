// The rows of a BMP file, found by its own header as today's writers lay files out.
#include "bmp/bmp_layout.h"

#include "bmp/bmp_file_header.h"
#include "dib/byte_cursor.h"

bool ReadBmpLayout(const uint8_t* fileHeader, const uint8_t* dib, uint64_t dibAvailable, BmpLayout* layout) {
  BmpLayout out{};
  if (!ReadDibLayout(dib, dibAvailable, &out.dib)) return false;
  uint32_t offBits = 0;
  ReadLe32At(fileHeader, kBmpFileHeaderBytes, kBmpSizeOffset, &out.fileSize);
  ReadLe32At(fileHeader, kBmpFileHeaderBytes, kBmpOffBitsOffset, &offBits);
  out.rowsOffset = out.dib.tableEnd;
  // An offset inside the file header becomes 0 instead of wrapping round, and so fails the test
  // below.
  const uint64_t offBitsInDib = offBits >= kBmpFileHeaderBytes ? offBits - kBmpFileHeaderBytes : 0;
  // With the table ending at 40, offBits 70 and 100 row bytes, a bfSize of 170 accepts offset 56,
  // while 169 keeps 40. The 64-bit sum cannot wrap.
  if (out.dib.rowsKnown && offBitsInDib > out.dib.tableEnd &&
      uint64_t{offBits} + out.dib.rowsBytes <= out.fileSize) {
    out.rowsOffset = offBitsInDib;
  }
  // Has to follow the choice of rowsOffset, from which the extent is worked out.
  out.extentKnown = DibLayoutExtent(out.dib, out.rowsOffset, &out.extent);
  *layout = out;
  return true;
}

bool ReadBmpSize(const uint8_t* dib, uint64_t dibAvailable, int* width, int* height) {
  int32_t storedWidth = 0, storedHeight = 0;
  if (!ReadDibSize(dib, dibAvailable, &storedWidth, &storedHeight)) return false;
  *width = storedWidth;
  *height = storedHeight;
  return true;
}

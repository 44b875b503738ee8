// Where a packed DIB's colour table and pixel rows lie, and when a block of known size holds them.
#include <cstring>

#include <gtest/gtest.h>

#include "dib/packed_dib.h"

namespace {

BITMAPINFOHEADER Header(int32_t width, int32_t height, uint16_t bits, uint32_t clrUsed = 0,
                        uint32_t compression = BI_RGB, uint32_t sizeImage = 0, uint32_t headerSize = 40) {
  BITMAPINFOHEADER header;
  std::memset(&header, 0, sizeof header);
  header.biSize = headerSize;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = compression;
  header.biSizeImage = sizeImage;
  header.biClrUsed = clrUsed;
  return header;
}

TEST(PackedDib, ColourCountAndRowsFollowTheHeaderAlone) {
  struct Case {
    const char* name;
    uint16_t bits;
    uint32_t clrUsed;
    uint32_t colours;
    ptrdiff_t rowsAt;
  } const cases[] = {
      {"8 bits, default table", 8, 0, 256, 1064}, {"8 bits, 16 used", 8, 16, 16, 104},
      {"4 bits", 4, 0, 16, 104},                  {"1 bit", 1, 0, 2, 48},
      {"24 bits", 24, 0, 0, 40},                  {"32 bits", 32, 0, 0, 40},
      {"16 bits", 16, 0, 0, 40},                  {"24 bits with a table for palette devices", 24, 256, 256, 1064},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BITMAPINFOHEADER header = Header(4, 4, c.bits, c.clrUsed);
    EXPECT_EQ(DibColorCount(header), c.colours);
    // The header need not be aligned: read it from an odd address.
    alignas(8) uint8_t block[1 + sizeof header];
    std::memcpy(block + 1, &header, sizeof header);
    const auto* dib = reinterpret_cast<const BITMAPINFOHEADER*>(block + 1);
    EXPECT_EQ(DibBits(dib) - (block + 1), c.rowsAt);
  }
}

TEST(PackedDib, BlockMustHoldTheTableAndEveryRow) {
  struct Case {
    const char* name;
    BITMAPINFOHEADER header;
    uint64_t blockSize;
    bool fits;
  } const cases[] = {
      // 3 x 2 at 24 bits: rows of 12 bytes (9 padded to 4).
      {"exact 24-bit", Header(3, 2, 24), 40 + 24, true},
      {"one byte short", Header(3, 2, 24), 40 + 23, false},
      {"top-down counts its rows alike", Header(3, -2, 24), 40 + 24, true},
      {"top-down one byte short", Header(3, -2, 24), 40 + 23, false},
      {"8-bit table and rows", Header(5, 1, 8), 1064 + 8, true},
      {"8-bit table beyond the block", Header(5, 1, 8), 1000, false},
      {"1-bit 33 wide: 8-byte rows", Header(33, 2, 1), 48 + 16, true},
      {"table of 100000 entries", Header(4, 4, 8, 100000), 40 + 16 + 16, false},
      {"table of 2^32 - 1 entries", Header(1, 1, 8, 0xFFFFFFFFu), 1u << 20, false},
      {"shorter than a header", Header(0, 0, 24), 39, false},
      {"empty picture", Header(0, 0, 24), 40, true},
      {"negative width", Header(-4, 4, 24), 1u << 20, false},
      {"no bits per pixel", Header(4, 4, 0), 1u << 20, false},
      {"huge picture", Header(0x7FFFFFFF, 0x7FFFFFFF, 32), 0xFFFFFFFFu, false},
      {"most negative height", Header(1, INT32_MIN, 8), 0xFFFFFFFFu, false},
      {"absurd bits per pixel", Header(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF), 0xFFFFFFFFu, false},
      {"RLE8 sized by biSizeImage", Header(64, 64, 8, 0, BI_RLE8, 100), 1064 + 100, true},
      {"RLE8 biSizeImage beyond", Header(64, 64, 8, 0, BI_RLE8, 101), 1064 + 100, false},
      {"RLE4 without a size", Header(64, 64, 4, 0, BI_RLE4, 0), 1u << 20, false},
      // GDI finds the colour table behind biSize bytes, and bit-field masks behind the header.
      {"header shorter than 40 bytes", Header(4, 4, 24, 0, BI_RGB, 0, 12), 1u << 20, false},
      {"long header pushes the table out", Header(1, 1, 8, 2, BI_RGB, 0, 0x50028), 40 + 8 + 4, false},
      {"long header and its table inside", Header(1, 1, 8, 2, BI_RGB, 0, 108), 108 + 8, true},
      {"bit-field masks beyond the block", Header(1, 1, 32, 0, BI_BITFIELDS), 40 + 4, false},
      {"bit-field masks inside the block", Header(1, 1, 32, 0, BI_BITFIELDS), 52, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackedDibFits(&c.header, c.blockSize), c.fits);
  }
}

}  // namespace

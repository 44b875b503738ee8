// Where a packed DIB's colour table and pixel rows lie, and when a block of known size holds them.
#include <cstring>

#include <gtest/gtest.h>

#include "dib/packed_dib.h"

namespace {

// Builds headers field by field, with whatever is not passed left at zero, and checks the offsets
// and sizes worked out from them. DibColorCount and DibBits are given no block size and follow the
// header; ReadDibLayout needs the header inside the block; PackedDibFits also weighs the table and
// the rows against the size. The offsets are written out as numbers in the case tables, so the
// functions are not checked against their own arithmetic.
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
  // With clrUsed 0, up to 8 bits means 2^bits colours and deeper pictures have none; otherwise
  // clrUsed counts, even at 24 bits. Entries take 4 bytes, so 256 colours put the rows at 40 +
  // 1024 = 1064.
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
    // The block ends with the header, so the offset has to come from the header's fields, with no
    // look at a table.
    EXPECT_EQ(DibBits(dib) - (block + 1), c.rowsAt);
  }
}

TEST(PackedDib, BlockMustHoldTheTableAndEveryRow) {
  // Rows are padded to 4 bytes: 33 pixels of 1 bit need 5 bytes and take 8. Run-length rows have
  // no fixed length, so biSizeImage stands for them and 0 is refused. The header size 0x50028 has
  // 40 in its low 16 bits, so a size cut to 16 bits would pass for the common form.
  struct Case {
    const char* name;
    BITMAPINFOHEADER header;
    // The sums need more than 32 bits: a table of 2^32 - 1 entries would seem to end at byte 36
    // after wrapping. At 0xFFFF bits per pixel the huge picture's size passes even 64 bits.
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
      // The table lies behind biSize bytes of header, and bit-field masks behind a 40-byte one; the rows follow.
      {"header of no known form", Header(1, 1, 24, 0, BI_RGB, 0, 44), 1u << 20, false},
      {"header far longer than any form", Header(1, 1, 8, 2, BI_RGB, 0, 0x50028), 1u << 20, false},
      {"long header and its table inside", Header(1, 1, 8, 2, BI_RGB, 0, 108), 108 + 8 + 4, true},
      {"long header, rows one byte short", Header(1, 1, 8, 2, BI_RGB, 0, 108), 108 + 8 + 3, false},
      {"bit-field masks and the rows", Header(1, 1, 32, 0, BI_BITFIELDS), 52 + 4, true},
      {"bit-field rows one byte short", Header(1, 1, 32, 0, BI_BITFIELDS), 52 + 3, false},
      {"masks inside a long header", Header(1, 1, 32, 0, BI_BITFIELDS, 0, 56), 56 + 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The size is just a claim: a bare header stands at this address, and reading on for a table
    // or rows would run into the case's other members.
    EXPECT_EQ(PackedDibFits(&c.header, c.blockSize), c.fits);
  }
}

// Where the table and the rows of each header form lie: behind the header, behind the three masks of a
// bit-field picture with a 40-byte header, in 3-byte entries behind the 12-byte header.
TEST(PackedDib, EveryHeaderFormPlacesItsTableAndRows) {
  struct Case {
    const char* name;
    uint32_t headerSize;
    uint16_t bits;
    uint32_t compression;
    uint32_t clrUsed;
    // 52 is 40 plus three 4-byte masks. Longer headers hold the masks within themselves, so their
    // table starts at biSize.
    uint64_t tableOffset;
    uint32_t entryBytes;
    // The table's offset plus its entries: 52 + 2 * 4 = 60 for the bit-field picture with two
    // colours.
    uint64_t rowsAt;
  } const cases[] = {
      {"info, 8 bits", 40, 8, BI_RGB, 0, 40, 4, 1064},
      {"info, bit fields", 40, 16, BI_BITFIELDS, 0, 52, 4, 52},
      {"info, bit fields and a table", 40, 16, BI_BITFIELDS, 2, 52, 4, 60},
      {"52 bytes, bit fields", 52, 16, BI_BITFIELDS, 0, 52, 4, 52},
      {"56 bytes, 4 bits", 56, 4, BI_RGB, 0, 56, 4, 56 + 64},
      {"64 bytes, 1 bit", 64, 1, BI_RGB, 0, 64, 4, 72},
      {"108 bytes, bit fields", 108, 32, BI_BITFIELDS, 0, 108, 4, 108},
      {"124 bytes, 8 bits, 16 used", 124, 8, BI_RGB, 16, 124, 4, 124 + 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alignas(8) uint8_t block[1 + 124] = {};
    const BITMAPINFOHEADER header = Header(4, 4, c.bits, c.clrUsed, c.compression, 0, c.headerSize);
    std::memcpy(block + 1, &header, sizeof header);
    DibLayout layout;
    // Only the header's length is offered, yet the layout must be given even where the table ends
    // far beyond it, as at 1064; holding table and rows is PackedDibFits' question.
    ASSERT_TRUE(ReadDibLayout(block + 1, c.headerSize, &layout));
    EXPECT_EQ(layout.tableOffset, c.tableOffset);
    EXPECT_EQ(layout.entryBytes, c.entryBytes);
    EXPECT_EQ(layout.tableEnd, c.rowsAt);
    // DibBits finds the rows from the pointer alone and must agree with the layout's tableEnd.
    EXPECT_EQ(DibBits(reinterpret_cast<const BITMAPINFOHEADER*>(block + 1)) - (block + 1),
              static_cast<ptrdiff_t>(c.rowsAt));
  }
}

// bcWidth and bcHeight are 16-bit and unsigned; the table always has 2^bcBitCount entries of 3 bytes.
TEST(PackedDib, CoreHeaderIsReadByItsOwnFields) {
  // As a signed 16-bit number 0xFFFE would be -2, a top-down picture of two rows, instead of 65534
  // rows.
  const uint8_t core[12] = {12, 0, 0, 0, 0x34, 0x12, 0xFE, 0xFF, 1, 0, 8, 0};  // 0x1234 x 0xFFFE, 8 bits
  DibLayout layout;
  ASSERT_TRUE(ReadDibLayout(core, sizeof core, &layout));
  EXPECT_EQ(layout.width, 0x1234);
  EXPECT_EQ(layout.height, 0xFFFE);
  EXPECT_EQ(layout.bitCount, 8);
  EXPECT_EQ(layout.colorCount, 256u);
  EXPECT_EQ(layout.tableEnd, 12u + 3 * 256);
  // 0x1234 is 4660, already a multiple of 4, so the rows take 4660 * 65534 bytes.
  EXPECT_EQ(layout.rowsBytes, uint64_t{0x1234 + 3} / 4 * 4 * 0xFFFE);
  EXPECT_FALSE(ReadDibLayout(core, 11, &layout)) << "a block that ends inside the header";
  EXPECT_FALSE(PackedDibFits(core, sizeof core)) << "the table and rows lie beyond";
}

}  // namespace

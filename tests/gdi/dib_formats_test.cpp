// StretchDIBits reads every DIB depth as GDI does: colour tables full and short, 16-bit defaults and bit
// fields, 24 and 32 bits, both orientations, row padding, and refuses headers GDI refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "dib_builder.h"
#include "support/canvas.h"

namespace {

// Checks how StretchDIBits interprets a picture's header, colour table and pixel bytes, mostly
// through tables of cases that are drawn unscaled on a fresh Canvas. A good picture must report
// its line count and show the expected colours; a refused one must report 0. The layouts with
// several rows are tried bottom-up and top-down with the same displayed content, which DibBuilder
// arranges, so one expectation serves both. This constant is the colour a Canvas shows where
// nothing has been drawn.
constexpr COLORREF kUntouched = RGB(0x12, 0x34, 0x56);

// Copies the top left of the picture to the canvas origin at the same size and passes on the
// number of lines GDI reports.
int Draw(const Canvas& canvas, const DibBuilder& dib, int width, int height) {
  return StretchDIBits(canvas.dc(), 0, 0, width, height, 0, 0, width, height, dib.bits(), dib.info(),
                       DIB_RGB_COLORS, SRCCOPY);
}

TEST(DibFormats, IndexedDepthsWithFullAndShortTables) {
  const COLORREF c0 = RGB(10, 20, 30), c1 = RGB(250, 0, 0), c2 = RGB(0, 250, 0), c3 = RGB(0, 0, 250);
  // 'k' is the black that an index beyond the end of a short table yields.
  const std::map<char, COLORREF> legend{{'0', c0}, {'1', c1}, {'2', c2}, {'3', c3}, {'k', RGB(0, 0, 0)},
                                        {'.', kUntouched}};
  struct Case {
    const char* name;
    int bitCount;
    // True leaves biClrUsed at 0, so the depth decides the table length. False records the four
    // colours given, which makes indices such as 4, 15 or 200 lie outside the table.
    bool fullTable;
    std::initializer_list<uint32_t> top, bottom;
    const char* topRow;
    const char* bottomRow;
  } cases[] = {
      {"OneBit", 1, true, {1, 0, 0, 1, 1, 0, 1, 0, 1}, {0, 1, 1, 0, 0, 1, 0, 1, 0}, "100110101", "011001010"},
      {"FourBitsShortTable", 4, false, {0, 1, 2, 3, 4, 15, 1, 2, 3}, {3, 2, 1, 0, 0, 0, 0, 0, 9},
       "0123kk123", "32100000k"},
      {"EightBitsShortTable", 8, false, {0, 1, 2, 3, 200, 255, 1, 2, 3}, {3, 3, 3, 3, 3, 3, 3, 3, 4},
       "0123kk123", "33333333k"},
      {"EightBitsFullTable", 8, true, {0, 1, 2, 3, 0, 1, 2, 3, 0}, {1, 1, 2, 2, 3, 3, 0, 0, 1},
       "012301230", "112233001"},
  };
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
      // Nine pixels a row, so every depth needs row padding.
      DibBuilder dib(9, topDown ? -2 : 2, c.bitCount);
      // A 1-bit picture can name only two colours, so its table holds no more.
      if (c.bitCount == 1) {
        dib.Colors({c0, c1}, c.fullTable);
      } else {
        dib.Colors({c0, c1, c2, c3}, c.fullTable);
      }
      dib.DisplayRow(0, c.top).DisplayRow(1, c.bottom);
      // One column wider than the picture: the tenth pixel must stay untouched, which fails if row
      // padding is drawn as pixels.
      Canvas canvas(10, 2);
      EXPECT_EQ(Draw(canvas, dib, 9, 2), 2);
      ExpectPixels(canvas, 0, 0, {std::string(c.topRow) + ".", std::string(c.bottomRow) + "."}, legend);
    }
  }
}

TEST(DibFormats, DirectColourDepths) {
  struct Case {
    const char* name;
    int bitCount;
    DWORD compression;
    // Used only with BI_BITFIELDS, in the order red, green, blue.
    DWORD masks[3];
    std::initializer_list<uint32_t> pixels;
    // Narrow fields are widened to 8 bits and wide ones cut down. In 5-6-5 a green of 1 gives 4,
    // and a red of 16 gives 16 * 8 + 4 = 132. In the ten-bit case a blue of 0x200 keeps its top
    // eight bits, 0x80, and a blue of 1 vanishes. Bits that belong to no field are ignored: 0x8400
    // in 5-5-5 is just a red of 1.
    COLORREF expected[4];
  } cases[] = {
      // 5-5-5 fields widen by repeating their top bits: 1 -> 8, 31 -> 255.
      {"Rgb555", 16, BI_RGB, {}, {0x0001, 0x001F, 0x7FFF, 0x8400},
       {RGB(0, 0, 8), RGB(0, 0, 255), RGB(255, 255, 255), RGB(8, 0, 0)}},
      {"Bitfields565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x0001, 0x0020, 0xFFFF, 0x8000},
       {RGB(0, 0, 8), RGB(0, 4, 0), RGB(255, 255, 255), RGB(132, 0, 0)}},
      {"ZeroMasksAreBlack", 16, BI_BITFIELDS, {0, 0, 0}, {0x1234, 0xFFFF, 0, 1},
       {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}},
      {"Rgb24", 24, BI_RGB, {}, {0x112233, 0xFF0000, 0x00FF00, 0x0000FF},
       {RGB(0x11, 0x22, 0x33), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}},
      {"Rgb32", 32, BI_RGB, {}, {0x00112233, 0xFF445566, 0x00FFFFFF, 0},
       {RGB(0x11, 0x22, 0x33), RGB(0x44, 0x55, 0x66), RGB(255, 255, 255), RGB(0, 0, 0)}},
      {"Bitfields32Swapped", 32, BI_BITFIELDS, {0x000000FF, 0x0000FF00, 0x00FF0000},
       {0x112233, 0xFF000000, 0x0000FF, 0xAABBCC},
       {RGB(0x33, 0x22, 0x11), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0xCC, 0xBB, 0xAA)}},
      {"Bitfields32TenBits", 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0x3FF00000, 0x00000001, 0x00000200, 0xFFFFFFFF},
       {RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0x80), RGB(255, 255, 255)}},
  };
  for (const Case& c : cases) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
      DibBuilder dib(4, topDown ? -2 : 2, c.bitCount, c.compression);
      // The masks must follow the header only for this compression; the other direct-colour cases
      // have nothing there.
      if (c.compression == BI_BITFIELDS) dib.Masks(c.masks[0], c.masks[1], c.masks[2]);
      // Row 0 keeps its zero bytes, so reading the rows in the wrong order would bring black to
      // row 1, where the colours are expected.
      dib.DisplayRow(1, c.pixels);
      Canvas canvas(4, 2);
      EXPECT_EQ(Draw(canvas, dib, 4, 2), 2);
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(ColorName(canvas.Pixel(x, 1)), ColorName(c.expected[x])) << "column " << x;
      }
    }
  }
}

// A 32-bit source into a 32-bit surface is copied as stored, its top byte included.
TEST(DibFormats, ThirtyTwoBitCopyKeepsTheTopByte) {
  DibBuilder dib(2, 1, 32);
  dib.StoredRow(0, {0xFF112233, 0x00445566});
  Canvas canvas(2, 1);
  EXPECT_EQ(Draw(canvas, dib, 2, 1), 1);
  // Compared as the raw stored value, since a colour has only red, green and blue and would not
  // show the top byte.
  EXPECT_EQ(canvas.RawPixel(0, 0), 0xFF112233u);
  EXPECT_EQ(canvas.RawPixel(1, 0), 0x00445566u);
}

TEST(DibFormats, LongerHeaderPutsTheColourTableAfterIt) {
  // A 64-byte header: the colour table starts at biSize, not at 40.
  std::vector<uint8_t> info(64 + 8, 0);
  BITMAPINFOHEADER header{};
  header.biSize = 64;
  header.biWidth = 2;
  header.biHeight = 1;
  header.biPlanes = 1;
  header.biBitCount = 1;
  // Bytes 40 to 63 stay zero, so a reader looking for the table right behind the 40 known bytes
  // would find black for both entries.
  std::memcpy(info.data(), &header, sizeof header);
  // RGBQUAD lists blue first: entry 0 is red and entry 1 is blue.
  const RGBQUAD table[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
  std::memcpy(info.data() + 64, table, sizeof table);
  const uint8_t bits[4] = {0x40, 0, 0, 0};  // pixels 0, 1
  Canvas canvas(2, 1);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 1, 0, 0, 2, 1, bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  ExpectPixels(canvas, 0, 0, {"RB"}, {{'R', RGB(255, 0, 0)}, {'B', RGB(0, 0, 255)}});
}

// The accepted case is the control: the same canvas, pixel bytes and rectangle do give 2 lines, so
// a 0 elsewhere comes from the header or the colour use.
TEST(DibFormats, RefusedHeadersAndArguments) {
  struct Case {
    const char* name;
    int width, height, bitCount;
    DWORD compression;
    DWORD sizeImage;
    DWORD headerSize;
    UINT usage;
    int expected;
  } cases[] = {
      {"Accepted", 2, 2, 32, BI_RGB, 0, 40, DIB_RGB_COLORS, 2},
      {"ZeroWidth", 0, 2, 32, BI_RGB, 0, 40, DIB_RGB_COLORS, 0},
      {"NegativeWidth", -2, 2, 32, BI_RGB, 0, 40, DIB_RGB_COLORS, 0},
      {"ZeroHeight", 2, 0, 32, BI_RGB, 0, 40, DIB_RGB_COLORS, 0},
      {"SevenBits", 2, 2, 7, BI_RGB, 0, 40, DIB_RGB_COLORS, 0},
      {"ZeroBits", 2, 2, 0, BI_RGB, 0, 40, DIB_RGB_COLORS, 0},
      {"BitfieldsAt24", 2, 2, 24, BI_BITFIELDS, 0, 40, DIB_RGB_COLORS, 0},
      {"BitfieldsAt8", 2, 2, 8, BI_BITFIELDS, 0, 40, DIB_RGB_COLORS, 0},
      {"Rle8At4Bits", 2, 2, 4, BI_RLE8, 4, 40, DIB_RGB_COLORS, 0},
      {"RleTopDown", 2, -2, 8, BI_RLE8, 4, 40, DIB_RGB_COLORS, 0},
      {"RleWithoutSize", 2, 2, 8, BI_RLE8, 0, 40, DIB_RGB_COLORS, 0},
      {"ShortHeaderSize", 2, 2, 8, BI_RGB, 0, 12, DIB_RGB_COLORS, 0},
      {"ZeroHeaderSize", 2, 2, 8, BI_RGB, 0, 0, DIB_RGB_COLORS, 0},
      {"UnknownColourUse", 2, 2, 32, BI_RGB, 0, 40, 5, 0},
  };
  const uint8_t bits[64] = {2, 0, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibBuilder dib(c.width, c.height, c.bitCount, c.compression);
    // Overwrites the correct size the builder stored, and has to follow construction for that
    // reason.
    dib.info()->bmiHeader.biSize = c.headerSize;
    // The run-length cases with a wrong depth or orientation carry a size of 4, so a missing size
    // cannot be the cause of their refusal; only RleWithoutSize tests that.
    dib.SizeImage(c.sizeImage);
    Canvas canvas(2, 2);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bits, dib.info(), c.usage, SRCCOPY), c.expected);
  }
  // A valid picture, so that each call below has one thing wrong: no bits, no header, no DC, a
  // handle that names no DC, or a width of zero.
  DibBuilder good(2, 2, 32);
  Canvas canvas(2, 2);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, nullptr, good.info(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, good.bits(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 2, 2, 0, 0, 2, 2, good.bits(), good.info(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(reinterpret_cast<HDC>(static_cast<intptr_t>(0x1234)), 0, 0, 2, 2, 0, 0, 2, 2,
                          good.bits(), good.info(), DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 0, 2, 0, 0, 0, 2, good.bits(), good.info(), DIB_RGB_COLORS, SRCCOPY), 0);
}

// Colour tables of DIB_PAL_COLORS pictures are indices into the DC's palette: GDI fetches as many palette
// entries as the table is long and wraps every index round that count.
TEST(DibFormats, PaletteIndexColourTable) {
  struct Case {
    const char* name;
    bool ownPalette;
    // Table slot i holds the palette index in indices[i], not a colour.
    WORD indices[4];
    const char* row;
  } cases[] = {
      // Default palette: 1 dark red, 2 dark green, 3 dark yellow; 6 wraps to 2 (four entries fetched).
      {"DefaultPalette", false, {1, 2, 3, 6}, "RGYG"},
      // A palette of three entries: 4 wraps to 1.
      {"SelectedPalette", true, {0, 1, 2, 4}, "abcb"},
  };
  const std::map<char, COLORREF> legend{{'R', RGB(0x80, 0, 0)}, {'G', RGB(0, 0x80, 0)}, {'Y', RGB(0x80, 0x80, 0)},
                                        {'a', RGB(10, 20, 30)},   {'b', RGB(40, 50, 60)}, {'c', RGB(70, 80, 90)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibBuilder dib(4, 1, 8);
    // Written by hand because DIB_PAL_COLORS tables consist of 16-bit WORDs, whereas Colors writes
    // 4-byte RGBQUADs.
    WORD* table = reinterpret_cast<WORD*>(reinterpret_cast<uint8_t*>(dib.info()) + sizeof(BITMAPINFOHEADER));
    std::memcpy(table, c.indices, sizeof c.indices);
    // Limits the table to the four WORDs just copied; 0 would announce 256.
    dib.info()->bmiHeader.biClrUsed = 4;
    // Pixel x uses slot x, so the drawn row spells out the table from left to right.
    dib.StoredRow(0, {0, 1, 2, 3});
    Canvas canvas(4, 1);
    struct {
      WORD version, entries;
      PALETTEENTRY colors[3];
    } three = {0x300, 3, {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}}};
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&three));
    // Both cases create the palette but only one selects it. In the other, previous stays null and
    // the DC keeps its default palette.
    HPALETTE previous = c.ownPalette ? SelectPalette(canvas.dc(), palette, FALSE) : nullptr;
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 1, 0, 0, 4, 1, dib.bits(), dib.info(), DIB_PAL_COLORS, SRCCOPY),
              1);
    ExpectPixels(canvas, 0, 0, {c.row}, legend);
    // The old palette goes back first, so the DC no longer holds the one about to be deleted.
    if (previous) SelectPalette(canvas.dc(), previous, FALSE);
    DeleteObject(palette);
  }
}

}  // namespace

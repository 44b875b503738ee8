// Raster operations as GDI applies them (on stored pixel values), shared by StretchDIBits and BitBlt, and
// BitBlt between memory DCs of different formats.
#include <gtest/gtest.h>

#include "dib_builder.h"
#include "support/canvas.h"
#include "support/dib_section_dc.h"

namespace {

// Each case applies one operation to a single pixel and compares the raw 32-bit result, so the
// unused top byte counts too. The canvas colour is stored as 0x00336699, blue lowest; SRCAND with
// 0x00F0A050 gives F0&33=30, A0&66=20, 50&99=10, hence 0x00302010. Inverting operations work on
// the whole word, which is why NOTSRCCOPY and DSTINVERT leave 0xFF on top.
TEST(RasterOperations, OnStoredThirtyTwoBitValues) {
  struct Case {
    const char* name;
    DWORD rop;
    uint32_t expected;
  } cases[] = {
      {"SRCCOPY", SRCCOPY, 0x00F0A050},   {"SRCAND", SRCAND, 0x00302010},       {"SRCPAINT", SRCPAINT, 0x00F3E6D9},
      {"SRCINVERT", SRCINVERT, 0x00C3C6C9}, {"BLACKNESS", BLACKNESS, 0x00000000}, {"WHITENESS", WHITENESS, 0xFFFFFFFF},
      {"NOTSRCCOPY", NOTSRCCOPY, 0xFF0F5FAF}, {"DSTINVERT", DSTINVERT, 0xFFCC9966},
  };
  DibBuilder dib(1, 1, 32);
  dib.StoredRow(0, {0x00F0A050});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new canvas per case, since most of these operations combine with what is already there and
    // would otherwise read the previous result.
    Canvas canvas(1, 1, RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 1, 0, 0, 1, 1, dib.bits(), dib.info(), DIB_RGB_COLORS, c.rop), 1);
    EXPECT_EQ(canvas.RawPixel(0, 0), c.expected);
  }
}

TEST(RasterOperations, TransparentCellPairOverColour) {
  // The mask-and-paint pair: AND a mask (white keeps, black clears), then OR the sprite.
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), red = RGB(255, 0, 0), bg = RGB(0x12, 0x34, 0x56);
  DibBuilder mask(3, 1, 8);
  mask.Colors({black, white}).StoredRow(0, {1, 0, 1});
  DibBuilder sprite(3, 1, 8);
  sprite.Colors({black, red}).StoredRow(0, {0, 1, 0});
  Canvas canvas(3, 1);
  // The order matters: AND leaves the outer pixels alone and zeroes the middle one, so that OR can
  // then put pure red there while the sprite's black changes nothing. Painting first would let the
  // mask wipe the red out.
  StretchDIBits(canvas.dc(), 0, 0, 3, 1, 0, 0, 3, 1, mask.bits(), mask.info(), DIB_RGB_COLORS, SRCAND);
  StretchDIBits(canvas.dc(), 0, 0, 3, 1, 0, 0, 3, 1, sprite.bits(), sprite.info(), DIB_RGB_COLORS, SRCPAINT);
  ExpectPixels(canvas, 0, 0, {"BRB"}, {{'B', bg}, {'R', red}});
}

DibBuilder SectionFormat(int width, int height, int bitCount, std::initializer_list<COLORREF> colors) {
  DibBuilder dib(width, height, bitCount);
  if (colors.size()) dib.Colors(colors);
  return dib;
}

// A memory DC over a DIB section of any depth, for BitBlt sources and destinations.
struct Section : DibSectionDc {
  // The temporary builder lives only until the base constructor returns, so its info pointer must
  // not be kept beyond that call.
  Section(int width, int height, int bitCount, std::initializer_list<COLORREF> colors = {})
      : DibSectionDc(SectionFormat(width, height, bitCount, colors).info()) {}
};

TEST(BitBltTest, ConvertsBetweenFormats) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
  const std::map<char, COLORREF> legend{{'R', red}, {'G', green}, {'B', blue}, {'W', white},
                                        {'.', RGB(0x12, 0x34, 0x56)}};
  for (int bitCount : {8, 16, 24, 32}) {
    SCOPED_TRACE(bitCount);
    // The four table colours are the ones drawn below, so the 8-bit section can hold each exactly;
    // the deeper formats hold them too, as every channel is 0 or 255.
    Section source(3, 2, bitCount, {red, green, blue, white});
    SetPixel(source.dc(), 0, 0, red);
    SetPixel(source.dc(), 1, 0, green);
    SetPixel(source.dc(), 2, 0, blue);
    SetPixel(source.dc(), 0, 1, white);
    SetPixel(source.dc(), 1, 1, red);
    SetPixel(source.dc(), 2, 1, green);
    Canvas canvas(5, 3);
    EXPECT_TRUE(BitBlt(canvas.dc(), 1, 1, 3, 2, source.dc(), 0, 0, SRCCOPY));
    // Partly outside the source: only the part inside is copied.
    EXPECT_TRUE(BitBlt(canvas.dc(), 3, 0, 2, 1, source.dc(), 2, 1, SRCCOPY));
    // The second blit takes green from source pixel (2, 1) to (3, 0); (4, 0) would need source
    // column 3 of a picture three wide, so it keeps the background.
    ExpectPixels(canvas, 0, 0, {"...G.", ".RGB.", ".WRG."}, legend);
  }
}

TEST(BitBltTest, RefusalsAndOperationsWithoutSource) {
  Canvas canvas(2, 1, RGB(9, 9, 9));
  Section source(2, 1, 32);
  EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(canvas.dc(), 0, 0, 2, 1, reinterpret_cast<HDC>(static_cast<intptr_t>(0x1234)), 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY));
  // A valid source read wholly outside its bitmap succeeds but draws nothing; the pixel check
  // after it also shows that the refused calls left the canvas alone.
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 2, 1, source.dc(), 10, 10, SRCCOPY));
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(9, 9, 9));
  // WHITENESS reads no source, so a null source DC is accepted here, unlike with SRCCOPY above.
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(1, 0), RGB(9, 9, 9));
}

TEST(BitBltTest, MonochromeBitmapTakesTheDestinationColours) {
  HDC mono = CreateCompatibleDC(nullptr);
  // A new memory DC starts with a monochrome bitmap selected, so a bitmap compatible with it has
  // one bit per pixel.
  HBITMAP bitmap = CreateCompatibleBitmap(mono, 2, 1);
  HGDIOBJ previous = SelectObject(mono, bitmap);
  BITMAP description;
  ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmBitsPixel, 1);
  // SetPixel returns the colour really stored, which shows near-white and near-black snapping to
  // the two available values.
  EXPECT_EQ(SetPixel(mono, 0, 0, RGB(250, 250, 250)), RGB(255, 255, 255));
  EXPECT_EQ(SetPixel(mono, 1, 0, RGB(10, 10, 10)), RGB(0, 0, 0));
  Canvas canvas(2, 1);
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 2, 1, mono, 0, 0, SRCCOPY));
  // Set bits take the background colour (white), clear bits the text colour (black).
  EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(1, 0), RGB(0, 0, 0));
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(mono, previous);
  DeleteObject(bitmap);
  DeleteDC(mono);
}

TEST(BitBltTest, EightBitDestinationTakesTheNearestTableColour) {
  const COLORREF black = RGB(0, 0, 0), red = RGB(255, 0, 0), green = RGB(0, 255, 0), white = RGB(255, 255, 255);
  Section target(4, 1, 8, {black, red, green, white});
  DibBuilder dib(4, 1, 32);
  // Nearest means the smallest sum of squared channel differences. The grey 0x808080 is a close
  // call: white is at 3*127² = 48387, red and green at 48897, black at 49152, so index 3 wins. The
  // dark blue 0x0000C0 is nearest to black, as the table has no blue.
  dib.StoredRow(0, {0x00FE0000, 0x000000C0, 0x00808080, 0x00203040});
  EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 4, 1, 0, 0, 4, 1, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 1);
  // GDI may batch drawing, so it is flushed before the section's memory is read directly.
  GdiFlush();
  const uint8_t* indices = static_cast<const uint8_t*>(target.bits());
  EXPECT_EQ(indices[0], 1);
  EXPECT_EQ(indices[1], 0);
  EXPECT_EQ(indices[2], 3);
  EXPECT_EQ(indices[3], 0);
  EXPECT_EQ(GetPixel(target.dc(), 0, 0), red);
  EXPECT_EQ(SetPixel(target.dc(), 1, 0, RGB(100, 100, 100)), black);
}

}  // namespace

// Run-length pictures: every escape, runs cut at the row's end, padding of absolute runs, data that runs out
// (bounded by biSizeImage), and the holes that an unscaled copy from the origin leaves untouched.
#include <gtest/gtest.h>

#include "dib_builder.h"
#include "support/canvas.h"

namespace {

// Colour table: index i is RGB(i, 0x80, 255 - i), so the picture shows which index landed where.
DibBuilder Rle(int width, int height, int bitCount, std::initializer_list<uint8_t> data) {
  DibBuilder dib(width, height, bitCount, bitCount == 8 ? BI_RLE8 : BI_RLE4);
  dib.Data(data);
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(dib.info()) + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{static_cast<BYTE>(255 - i), 0x80, static_cast<BYTE>(i), 0};
  return dib;
}

std::map<char, COLORREF> IndexLegend() {
  std::map<char, COLORREF> legend{{'.', RGB(0x12, 0x34, 0x56)}};
  for (int i = 0; i < 10; ++i) legend['0' + i] = RGB(i, 0x80, 255 - i);
  return legend;
}

// 8 x 4, bottom row first in the data.
const std::initializer_list<uint8_t> kRle8 = {
    3, 1,           // run of three 1s on the bottom row
    0, 2, 2, 1,     // delta: two right, one up
    2, 2,           // run of two 2s
    0, 0,           // end of line
    0, 3, 5, 6, 7, 0,  // absolute run 5 6 7, padded to a word
    12, 9,          // run of twelve 9s, cut at the row's end
    0, 0,           // end of line
    0, 1,           // end of bitmap: the top row is never reached
};

TEST(Rle, Rle8EscapesAndHoles) {
  const DibBuilder dib = Rle(8, 4, 8, kRle8);
  Canvas canvas(8, 4);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 4, 0, 0, 8, 4, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 4);
  ExpectPixels(canvas, 0, 0, {"........", "56799999", ".....22.", "111....."}, IndexLegend());
}

TEST(Rle, Rle8SkippedPixelsAreIndexZeroWhenNotCopiedFromTheOrigin) {
  const DibBuilder dib = Rle(8, 4, 8, kRle8);
  Canvas canvas(8, 4);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 4, 1, 0, 8, 4, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 4);
  ExpectPixels(canvas, 0, 0, {"0000000.", "6799999.", "0000220.", "1100000."}, IndexLegend());
}

TEST(Rle, Rle8TruncatedBySizeImage) {
  struct Case {
    const char* name;
    DWORD size;
    std::vector<std::string> rows;
  } cases[] = {
      {"DeltaCut", 5, {"........", "........", "........", "111....."}},
      {"AbsoluteRunCut", 12, {"........", "........", ".....22.", "111....."}},
      {"OddSize", 1, {"........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibBuilder dib = Rle(8, 4, 8, kRle8);
    dib.SizeImage(c.size);
    Canvas canvas(8, 4);
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 4, 0, 0, 8, 4, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
              4);
    ExpectPixels(canvas, 0, 0, c.rows, IndexLegend());
  }
}

TEST(Rle, Rle4RunsAlternateNibbles) {
  const DibBuilder dib = Rle(8, 2, 4,
                             {
                                 5, 0x12,              // 1 2 1 2 1
                                 0, 3, 0x34, 0x50,     // absolute 3 4 5, two bytes (already a word)
                                 0, 0,                 // end of line
                                 1, 0x70,              // 7
                                 0, 2, 3, 0,           // delta three right
                                 3, 0x89,              // 8 9 8
                                 0, 1,                 // end of bitmap
                             });
  Canvas canvas(8, 2);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 2, 0, 0, 8, 2, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 2);
  ExpectPixels(canvas, 0, 0, {"7...898.", "12121345"}, IndexLegend());
}

TEST(Rle, Rle4OddAbsoluteRunIsPaddedToAWord) {
  const DibBuilder dib = Rle(6, 1, 4,
                             {
                                 0, 5, 0x12, 0x34, 0x50, 0x00,  // absolute 1 2 3 4 5: three bytes and a pad
                                 1, 0x90,                       // 9
                                 0, 1,
                             });
  Canvas canvas(6, 1);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 6, 1, 0, 0, 6, 1, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 1);
  ExpectPixels(canvas, 0, 0, {"123459"}, IndexLegend());
}

TEST(Rle, DeltaPastTheTopEndsThePicture) {
  const DibBuilder dib = Rle(4, 2, 8, {2, 3, 0, 2, 1, 5, 1, 4, 0, 1});
  Canvas canvas(4, 2);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 2, 0, 0, 4, 2, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 2);
  ExpectPixels(canvas, 0, 0, {"....", "33.."}, IndexLegend());
}

}  // namespace

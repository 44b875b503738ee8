// Unscaled copies of indexed and 24-bit pictures into 32-bit surfaces start and end on any pixel of a source byte:
// every source column and width of a few bytes, with a destination column that moves as well, so that each
// pixel is checked against the colour its index names.
#include <gtest/gtest.h>

#include "dib_builder.h"
#include "support/canvas.h"

namespace {

constexpr int kWidth = 29;  // not a whole number of bytes at 1 or 4 bits
constexpr int kHeight = 2;
const COLORREF kUntouched = RGB(0x12, 0x34, 0x56);

COLORREF IndexColor(uint32_t index) {
  return RGB((index * 37 + 11) & 0xFF, (index * 91 + 3) & 0xFF, (index * 13 + 200) & 0xFF);
}

// The index of pixel (x, y): varied enough that neighbouring pixels and rows differ.
uint32_t IndexAt(int x, int y, int bitCount) {
  const uint32_t count = bitCount == 24 ? 1u << 24 : 1u << bitCount;
  return static_cast<uint32_t>(x * 7 + y * 3 + (x * x) / 5) % count;
}

DibBuilder Picture(int bitCount) {
  DibBuilder dib(kWidth, kHeight, bitCount);
  if (bitCount <= 8) {
    std::vector<COLORREF> colors;
    for (uint32_t i = 0; i < (1u << bitCount); ++i) colors.push_back(IndexColor(i));
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(dib.info()) + sizeof(BITMAPINFOHEADER));
    for (size_t i = 0; i < colors.size(); ++i)
      table[i] = RGBQUAD{GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
    dib.info()->bmiHeader.biClrUsed = 0;
  }
  return dib;
}

COLORREF Expected(int x, int y, int bitCount) {
  if (bitCount <= 8) return IndexColor(IndexAt(x, y, bitCount));
  const uint32_t value = IndexAt(x, y, bitCount) * 0x9E3779u & 0xFFFFFF;
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

TEST(UnscaledRows, EveryStartAndWidthWithinBytes) {
  for (int bitCount : {1, 4, 8, 24}) {
    DibBuilder dib = Picture(bitCount);
    for (int y = 0; y < kHeight; ++y) {
      std::vector<uint32_t> row;
      for (int x = 0; x < kWidth; ++x) {
        row.push_back(bitCount <= 8 ? IndexAt(x, y, bitCount) : IndexAt(x, y, bitCount) * 0x9E3779u & 0xFFFFFF);
      }
      dib.DisplayRow(y, row);
    }
    for (int sx = 0; sx < 10; ++sx) {
      for (int width : {1, 2, 3, 7, 8, 9, 15, 16, 17, kWidth - sx}) {
        if (sx + width > kWidth) continue;
        SCOPED_TRACE(testing::Message() << bitCount << " bits, from column " << sx << ", width " << width);
        Canvas canvas(kWidth + 4, kHeight);
        const int dx = 1 + sx % 3;
        // Unscaled from a column other than 0: the source rectangle counts rows from the bottom.
        StretchDIBits(canvas.dc(), dx, 0, width, kHeight, sx, 0, width, kHeight, dib.bits(), dib.info(),
                      DIB_RGB_COLORS, SRCCOPY);
        GdiFlush();
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth + 4; ++x) {
            const int source = x - dx + sx;
            const COLORREF expected = x >= dx && x < dx + width ? Expected(source, y, bitCount) : kUntouched;
            ASSERT_EQ(ColorName(canvas.Pixel(x, y)), ColorName(expected)) << "at " << x << ", " << y;
          }
        }
      }
    }
  }
}

}  // namespace

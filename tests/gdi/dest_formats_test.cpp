// StretchDIBits into DIB sections of every depth: colours stored in the destination's format (nearest table
// entry for indexed ones) and raster operations on the stored values.
#include <gtest/gtest.h>

#include <cstring>

#include "dib_builder.h"
#include "support/canvas.h"
#include "support/dib_section_dc.h"

namespace {

// Draws 24-bit and indexed pictures into one-row DIB sections and checks the bytes stored there,
// so rounding, nearest-entry choice and pixel packing are tested directly. A Target takes its
// format from a DibBuilder header and exposes the section's memory, which the tests read only
// after GdiFlush because GDI may hold drawing back in a batch. The robustness tests draw on a
// Canvas instead and look at return values: truncated run-length data must still report its lines,
// and impossible sizes must be refused.
DibBuilder TargetFormat(int width, int bitCount, std::initializer_list<COLORREF> colors, DWORD compression,
                        std::initializer_list<DWORD> masks) {
  DibBuilder dib(width, -1, bitCount, compression);
  if (colors.size()) dib.Colors(colors);
  // Masks go to the same place behind the header as the colour table and would overwrite its
  // start, so a target is given one or the other.
  if (masks.size() == 3) dib.Masks(masks.begin()[0], masks.begin()[1], masks.begin()[2]);
  return dib;
}

// A memory DC over a one-row DIB section; its row readable through bytes().
struct Target : DibSectionDc {
  // The builder is a temporary, so its header pointer is valid only while the base constructor
  // runs.
  Target(int width, int bitCount, std::initializer_list<COLORREF> colors = {}, DWORD compression = BI_RGB,
         std::initializer_list<DWORD> masks = {})
      : DibSectionDc(TargetFormat(width, bitCount, colors, compression, masks).info()) {}
  uint8_t* bytes() const { return static_cast<uint8_t*>(bits()); }
};

const COLORREF kSource[4] = {RGB(255, 128, 8), RGB(10, 20, 250), RGB(200, 200, 200), RGB(1, 2, 3)};

DibBuilder SourceRow() {
  DibBuilder dib(4, 1, 24);
  // Raw puts blue in the low byte, and StoredRow writes low bytes first, which gives the blue,
  // green, red order of a 24-bit DIB.
  dib.StoredRow(0, {Raw(kSource[0]), Raw(kSource[1]), Raw(kSource[2]), Raw(kSource[3])});
  return dib;
}

TEST(DestinationFormats, StoredValues) {
  const DibBuilder source = SourceRow();
  {
    SCOPED_TRACE("24 bits");
    Target target(4, 24);
    EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 4, 1, 0, 0, 4, 1, source.bits(), source.info(), DIB_RGB_COLORS, SRCCOPY), 1);
    GdiFlush();
    // Four pixels of 3 bytes fill 12 bytes exactly, so there is no padding to leave out of the
    // comparison.
    EXPECT_EQ(std::memcmp(target.bytes(), source.bits(), 12), 0);
  }
  {
    SCOPED_TRACE("16 bits, 5-5-5");
    Target target(4, 16);
    StretchDIBits(target.dc(), 0, 0, 4, 1, 0, 0, 4, 1, source.bits(), source.info(), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(target.bytes());
    // Each channel loses its low three bits: 255 becomes 31, 128 becomes 16 and 8 becomes 1. The
    // last colour, (1, 2, 3), therefore ends up as 0.
    EXPECT_EQ(pixels[0], (31 << 10) | (16 << 5) | 1);
    EXPECT_EQ(pixels[1], (1 << 10) | (2 << 5) | 31);
    EXPECT_EQ(pixels[3], 0);
  }
  {
    SCOPED_TRACE("16 bits, 5-6-5");
    Target target(4, 16, {}, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F});
    StretchDIBits(target.dc(), 0, 0, 4, 1, 0, 0, 4, 1, source.bits(), source.info(), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    const uint16_t* pixels = reinterpret_cast<const uint16_t*>(target.bytes());
    // Green keeps six bits here, so 128 becomes 32 and 200 becomes 50, while red and blue still
    // drop three bits: 200 becomes 25.
    EXPECT_EQ(pixels[0], (31 << 11) | (32 << 5) | 1);
    EXPECT_EQ(pixels[2], (25 << 11) | (50 << 5) | 25);
  }
  {
    SCOPED_TRACE("4 bits, nearest entry");
    Target target(4, 4, {RGB(0, 0, 0), RGB(255, 128, 0), RGB(0, 0, 255), RGB(255, 255, 255)});
    StretchDIBits(target.dc(), 0, 0, 4, 1, 0, 0, 4, 1, source.bits(), source.info(), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    // The left pixel takes the high half of a byte. Orange is nearest to entry 1 and blue to entry
    // 2, giving 0x12; light grey goes to white, entry 3, and near-black to entry 0, giving 0x30.
    EXPECT_EQ(target.bytes()[0], 0x12);
    EXPECT_EQ(target.bytes()[1], 0x30);
  }
  {
    SCOPED_TRACE("1 bit, nearest of two");
    Target target(4, 1, {RGB(0, 0, 0), RGB(255, 255, 255)});
    StretchDIBits(target.dc(), 0, 0, 4, 1, 0, 0, 4, 1, source.bits(), source.info(), DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    // Orange is the close call: its squared distance is 77138 to white and 81473 to black, so it
    // becomes 1. The leftmost pixel is the highest bit, and the unused low half stays zero.
    EXPECT_EQ(target.bytes()[0], 0xA0);  // 1 0 1 0
  }
}

TEST(DestinationFormats, RasterOperationsWorkOnIndices) {
  // SRCINVERT on an indexed surface XORs the stored indices, whatever colours they name.
  Target target(2, 8, {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  target.bytes()[0] = 1;
  target.bytes()[1] = 3;
  DibBuilder source(2, 1, 8);
  source.Colors({RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}).StoredRow(0, {2, 2});
  EXPECT_EQ(StretchDIBits(target.dc(), 0, 0, 2, 1, 0, 0, 2, 1, source.bits(), source.info(), DIB_RGB_COLORS, SRCINVERT), 1);
  GdiFlush();
  // 1 ^ 2 = 3 and 3 ^ 2 = 1. Combining the colours instead would turn red and green into yellow,
  // which the table lacks.
  EXPECT_EQ(target.bytes()[0], 3);
  EXPECT_EQ(target.bytes()[1], 1);
}

TEST(Robustness, EveryPrefixOfRunLengthDataIsDrawnWithoutReadingFurther) {
  const std::initializer_list<uint8_t> data = {3, 1, 0, 2, 2, 1, 2, 2, 0, 0, 0, 3, 5, 6, 7, 0, 12, 9, 0, 0, 0, 1};
  for (size_t length = 1; length <= data.size(); ++length) {
    SCOPED_TRACE(length);
    DibBuilder dib(8, 4, 8, BI_RLE8);
    // Data replaces the pixel buffer and sets biSizeImage to the same length, so the header tells
    // the decoder where each prefix ends, even in the middle of a code.
    dib.Data(data.begin(), length);
    Canvas canvas(8, 4);
    // All four lines are reported however early the data stops.
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 8, 4, 0, 0, 8, 4, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 4);
  }
}

#ifndef _WIN32
TEST(Robustness, HugeOrExtremeSizesAreRefused) {
  // Rows that would not fit in memory, and a source beyond the picture at the end of the integer range, give 0.
  const uint8_t bits[16] = {};
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"HugeWidth", 0x7FFFFFFF, 1}, {"HugeHeight", 1, 0x7FFFFFFF}, {"MinHeight", 1, INT32_MIN}};
  Canvas canvas(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibBuilder dib(1, 1, 32);
    // The size is patched in after construction, because the builder would overflow computing a
    // stride or buffer for it.
    dib.info()->bmiHeader.biWidth = c.width;
    dib.info()->bmiHeader.biHeight = c.height;
    EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 1, 0, 0, 1, 1, bits, dib.info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
  }
  // A destination at the far end is no error: the one line is reported, nothing is drawn.
  DibBuilder dib(1, 1, 32);
  // The left edge plus the width, INT32_MAX + INT32_MAX, does not fit in an int.
  EXPECT_EQ(StretchDIBits(canvas.dc(), INT32_MAX, 0, INT32_MAX, 1, 0, 0, 1, 1, bits, dib.info(), DIB_RGB_COLORS,
                          SRCCOPY),
            1);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 1, 1, INT32_MIN, 0, 1, 1, bits, dib.info(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(CreateCompatibleBitmap(canvas.dc(), 0x7FFFFFFF, 0x7FFFFFFF), nullptr);
}
#endif

}  // namespace

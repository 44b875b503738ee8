// The test canvas, built from Win32 calls only so that it behaves alike on the platform layer and on real GDI.
#include "support/canvas.h"

#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

// section_ is declared before pixels_ in the class and so is built first; swapping the two members
// would read bits() from an unbuilt section.
Canvas::Canvas(int width, int height, COLORREF fill)
    : section_(width, height), pixels_(static_cast<uint32_t*>(section_.bits())), width_(width), height_(height) {
  EXPECT_NE(section_.dc(), nullptr);
  EXPECT_NE(pixels_, nullptr);
  Fill(fill);
}

// GDI may hold drawing calls back in a batch, so memory is read only after the flush. Pixels of 32
// bits leave no padding between rows, which makes width_ the stride. Nothing checks the range: x
// and y must lie inside the canvas.
uint32_t Canvas::RawPixel(int x, int y) const {
  GdiFlush();
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

COLORREF Canvas::Pixel(int x, int y) const {
  const uint32_t raw = RawPixel(x, y);
  // The DIB pixel keeps red in its third byte and a COLORREF in its lowest: raw 0x00123456 becomes
  // RGB(0x12, 0x34, 0x56), which is 0x00563412.
  return RGB((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
}

void Canvas::Fill(COLORREF color) {
  // Drawing still waiting in the batch must land before the fill, not over it.
  GdiFlush();
  const uint32_t raw = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  for (int i = 0; i < width_ * height_; ++i) pixels_[i] = raw;
}

std::string ColorName(COLORREF color) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
  return text;
}

void ExpectPixels(const Canvas& canvas, int left, int top, const std::vector<std::string>& rows,
                  const std::map<char, COLORREF>& legend) {
  bool same = true;
  std::string seen;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const COLORREF actual = canvas.Pixel(left + static_cast<int>(x), top + static_cast<int>(y));
      char letter = '?';
      // The letter serves the printed picture only. When two letters share a colour, the last one
      // in map order is shown.
      for (const auto& [name, color] : legend) {
        if (color == actual) letter = name;
      }
      auto expected = legend.find(rows[y][x]);
      // The comparison goes by colour, so either of two letters with one colour matches, while a
      // letter absent from the legend fails.
      if (expected == legend.end() || expected->second != actual) same = false;
      seen += letter;
    }
    seen += '\n';
  }
  std::string wanted;
  for (const std::string& row : rows) wanted += row + '\n';
  EXPECT_TRUE(same) << "expected:\n" << wanted << "drawn:\n" << seen;
}

// The loops run over the size of the expected canvas, so the actual one must be at least as large.
void ExpectSameCanvas(const Canvas& expected, const Canvas& actual, const char* what) {
  int wrong = 0;
  std::string first;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      // The counter moves only when the pixels differ, and its old value of 0 picks out the first
      // difference for the message.
      if (expected.RawPixel(x, y) != actual.RawPixel(x, y) && wrong++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d) is %08X for %08X", x, y, actual.RawPixel(x, y),
                      expected.RawPixel(x, y));
        first = text;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what << ": " << wrong << " pixels differ; first " << first;
}

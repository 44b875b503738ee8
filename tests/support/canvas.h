// A drawing target for tests: a 32-bit top-down DIB section selected into a memory DC, readable pixel by pixel.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qorvel32.h"
#include "support/dib_section_dc.h"

class Canvas {
 public:
  // A width x height canvas filled with one colour.
  Canvas(int width, int height, COLORREF fill = RGB(0x12, 0x34, 0x56));
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return section_.dc(); }
  int width() const { return width_; }
  int height() const { return height_; }

  // The colour at (x, y) after GdiFlush, as an RGB() value (the top byte of the DIB pixel dropped).
  COLORREF Pixel(int x, int y) const;
  // The raw 32-bit DIB pixel (0x00RRGGBB in memory order B, G, R, X).
  uint32_t RawPixel(int x, int y) const;
  void Fill(COLORREF color);

 private:
  DibSectionDc section_;
  uint32_t* pixels_ = nullptr;
  int width_;
  int height_;
};

// Compares the canvas, from (left, top), with a picture drawn in letters; each letter names a colour in the
// legend. Prints the whole region as letters on a mismatch ('?' for colours outside the legend).
void ExpectPixels(const Canvas& canvas, int left, int top, const std::vector<std::string>& rows,
                  const std::map<char, COLORREF>& legend);

// Expects two canvases of one size to hold the same raw pixels; names how many differ and the first.
void ExpectSameCanvas(const Canvas& expected, const Canvas& actual, const char* what);

// Formats a colour as #RRGGBB for messages.
std::string ColorName(COLORREF color);

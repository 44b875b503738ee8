// The fixture pictures of tests/fixtures (make_bitmaps.py), by formula, so tests can say what each pixel must be.
#pragma once

#include "qorvel32.h"

// Resource numbers in the fixture DLLs.
enum FixtureId : UINT {
  kSheet8 = 101,       // 128 x 32, 8 bits, bottom-up
  kSquare8 = 102,      // 32 x 32, 8 bits
  kQuad24 = 103,       // 64 x 64, 24 bits
  kTopDown24 = 104,    // 100 x -60, 24 bits
  kShort8 = 105,       // 16 x 8, 8 bits, biClrUsed 16
  kFour4 = 106,        // 20 x 10, 4 bits
  kMono1 = 107,        // 33 x 5, 1 bit
  kRgb32 = 108,        // 8 x 8, 32 bits
  kTopDown8 = 109,     // 30 x -30, 8 bits
  kTruncated24 = 110,  // claims 64 x 64 at 24 bits, holds 100 bytes of rows
  kHugeTable8 = 111,   // biClrUsed 100000
  kSquare24 = 112,     // 32 x 32, 24 bits
};

// The 8-bit pictures' palette and pixel indices; s counts stored rows, x columns.
inline COLORREF Palette8Color(int i) { return RGB(i, 255 - i, (i * 91) & 255); }
inline int Picture8Index(int x, int s) { return (x * 7 + s * 31) & 255; }
inline COLORREF Picture8Color(int x, int s) { return Palette8Color(Picture8Index(x, s)); }

// The direct-colour pictures: red the column, green the stored row, blue the resource number.
inline COLORREF PictureRgbColor(int x, int s, UINT id) { return RGB(x & 255, s & 255, id & 255); }

// The fixture DLLs, relative to the tests' working directory.
constexpr const char* kFixturesPe32 = "fixtures-pe32.dll";
constexpr const char* kFixturesPe64 = "fixtures-pe64.dll";

// The colour of column x of stored row s of a fixture picture.
inline COLORREF FixtureColor(UINT id, int x, int s) {
  switch (id) {
    case kShort8:
      return Palette8Color((x + s) & 15);
    case kFour4:
      return Palette8Color((x + 2 * s) & 15);
    case kMono1:
      return ((x + s) & 1) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case kQuad24:
    case kTopDown24:
    case kRgb32:
    case kSquare24:
      return PictureRgbColor(x, s, id);
    default:
      return Picture8Color(x, s);
  }
}

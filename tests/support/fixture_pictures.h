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
  kZero24 = 0,         // 12 x 6, 24 bits: a resource numbered 0
  kMono1First1 = 120,  // 12 x 4, 1 bit, first stored byte 0x01
  kTwin8 = 121,        // 8 x 4, 8 bits, a table of 4 whose entries 0 and 2 are one colour
  kBeyond8 = 122,      // 6 x 3, 8 bits, a table of 4, first pixel index 9
  kRgb16 = 123,        // 10 x 6, 16 bits 5-5-5
  kBitfields16 = 124,  // 10 x 6, 16 bits, 5-6-5 bit fields
  kBitfields32 = 125,  // 7 x 5, 32 bits, bit fields
  kRle8 = 126,         // 9 x 4, BI_RLE8 with pixels left unwritten
  kRle4 = 127,         // 8 x 3, BI_RLE4 with pixels left unwritten
  kDot24 = 128,        // 1 x 1, 24 bits, RGB(0x5A, 0xC3, 0x81)
  kNoWidth24 = 129,    // 0 x 4, 24 bits
  kNoHeight24 = 130,   // 4 x 0, 24 bits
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

// The palette index of column x of stored row s of an indexed fixture picture (kBeyond8: beyond its table at
// (0, 0)).
inline int FixtureIndex(UINT id, int x, int s) {
  switch (id) {
    case kShort8:
      return (x + s) & 15;
    case kFour4:
      return (x + 2 * s) & 15;
    case kMono1:
      return (x + s) & 1;
    case kMono1First1:
      if (s == 0 && x < 8) return x == 7 ? 1 : 0;
      return (x + 2 * s) % 3 == 0 ? 1 : 0;
    case kTwin8:
      return (x + s) % 4;
    case kBeyond8:
      return x == 0 && s == 0 ? 9 : (x + s) % 4;
    default:
      return Picture8Index(x, s);
  }
}

// The colour of column x of stored row s of a fixture picture.
inline COLORREF FixtureColor(UINT id, int x, int s) {
  switch (id) {
    case kMono1First1:
      return FixtureIndex(id, x, s) ? RGB(200, 210, 220) : RGB(10, 20, 30);
    case kTwin8: {
      const COLORREF table[4] = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(200, 40, 40), RGB(40, 40, 200)};
      return table[FixtureIndex(id, x, s)];
    }
    case kShort8:
    case kFour4:
      return Palette8Color(FixtureIndex(id, x, s));
    case kMono1:
      return FixtureIndex(id, x, s) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case kDot24:
      return RGB(0x5A, 0xC3, 0x81);
    case kRgb16: {
      // 5-bit channels widen to 8 bits by repeating their top bits.
      const auto widen = [](int v) { return (v << 3) | (v >> 2); };
      return RGB(widen(3 * x), widen(5 * s), widen(31 - x - s));
    }
    case kQuad24:
    case kTopDown24:
    case kRgb32:
    case kSquare24:
    case kZero24:
      return PictureRgbColor(x, s, id);
    default:
      return Picture8Color(x, s);
  }
}

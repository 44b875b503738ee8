// BMP test pictures built field by field: the bytes of a file and, independently, what the picture must show.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "qorvel32.h"
#include "support/files.h"

// In a picture's `shown` pixels: the picture does not paint here, the canvas keeps what it had.
constexpr COLORREF kUntouched = 0xFF000000u;

// A picture as its file holds it and as it must appear once drawn.
struct BmpPicture {
  std::string name;
  std::vector<uint8_t> bytes;  // the whole file
  int width = 0;               // as displayed
  int height = 0;
  std::vector<COLORREF> shown;  // displayed rows, top row first

  COLORREF Shown(int x, int y) const { return shown[static_cast<size_t>(y) * width + x]; }
};

// Test names print the picture's name rather than its bytes.
inline void PrintTo(const BmpPicture& picture, std::ostream* os) { *os << picture.name; }

// Writes a BMP file: BITMAPFILEHEADER, BITMAPINFOHEADER, colour table, the bytes between the table and the rows
// (bit-field masks, or a gap that bfOffBits skips), the rows. Every size field defaults to the true one.
struct BmpBuilder {
  uint32_t headerSize = 40;  // biSize
  int32_t width = 1;
  int32_t height = 1;  // negative for a top-down file
  uint16_t bitCount = 24;
  uint32_t compression = BI_RGB;
  uint32_t clrUsed = 0;
  std::vector<RGBQUAD> colorTable;       // the entries written to the file
  std::vector<uint8_t> beforeRows;       // written between the colour table and the rows
  std::vector<uint8_t> rows;             // the stored pixel bytes
  int64_t sizeImage = -1;                // biSizeImage; -1: rows.size()
  int64_t fileSize = -1;                 // bfSize; -1: the length of the file
  int64_t offBits = -1;                  // bfOffBits; -1: where the rows begin in the file

  std::vector<uint8_t> Build() const;
};

RGBQUAD Quad(COLORREF color);

// Rows of 1, 4 or 8-bit palette indices, padded to 4 bytes; index(x, s) for column x of stored row s.
std::vector<uint8_t> PackIndexRows(int bits, int width, int storedRows, const std::function<int(int, int)>& index);
// Rows of 24 or 32-bit pixels (blue, green, red[, 0]), padded to 4 bytes.
std::vector<uint8_t> PackRgbRows(int bits, int width, int storedRows, const std::function<COLORREF(int, int)>& color);
// Rows of 16-bit pixels, each the value pixel(x, s), little-endian, padded to 4 bytes.
std::vector<uint8_t> PackWordRows(int width, int storedRows, const std::function<uint16_t(int, int)>& pixel);

// The shown pixels of a width x height picture (height as displayed) from a colour of each stored row s,
// stored bottom row first when bottomUp.
std::vector<COLORREF> ShownFromStored(int width, int height, bool bottomUp,
                                      const std::function<COLORREF(int, int)>& stored);
// The shown pixels drawn as letters, top row first; '.' is kUntouched.
std::vector<COLORREF> ShownFromLetters(const std::vector<std::string>& rows, const std::map<char, COLORREF>& legend);

// The colour table of the indexed pictures: entry i.
COLORREF IndexColor(int i);

// A picture of palette indices index(x, s) of stored row s; the file holds `entries` colours and its biClrUsed
// says clrUsed. height is negative for a top-down file.
BmpPicture MakeIndexedPicture(const char* name, int bits, int width, int height, int entries, uint32_t clrUsed,
                              const std::function<int(int, int)>& index);
// A 24 or 32-bit picture whose colours change with every column and stored row.
BmpPicture MakeRgbPicture(const char* name, int bits, int width, int height);

// The corpus: every depth and encoding the exports hand to GDI, each picture small and with a recipe.
std::vector<BmpPicture> BmpCorpus();


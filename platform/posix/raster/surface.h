// Pixels of one bitmap: format, size, the pixel memory with the offset of the top row and a signed stride, and the
// colour table, with the per-format row routines chosen once when the surface is set up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qorvel_win32.h"

namespace qp {

struct Surface;

// Row routines of one pixel format. Pixel values are the raw values stored in the bitmap (an index for indexed
// formats); canonical colours are 0x00RRGGBB (a 32-bit surface keeps its top byte in both).
struct FormatOps {
  // Reads n raw pixel values of row y from column x.
  void (*readRaw)(const Surface& surface, int x, int y, int n, uint32_t* out);
  // Writes n raw pixel values to row y from column x.
  void (*writeRaw)(const Surface& surface, int x, int y, int n, const uint32_t* in);
  // Reads n pixels of row y from column x as canonical colours.
  void (*readRgb)(const Surface& surface, int x, int y, int n, uint32_t* out);
  // The raw value that stands for a canonical colour (nearest colour-table entry for indexed formats).
  uint32_t (*fromRgb)(const Surface& surface, uint32_t rgb);
  // The canonical colour of a raw value.
  uint32_t (*toRgb)(const Surface& surface, uint32_t pixel);
};

struct Surface {
  int width = 0;
  int height = 0;       // always positive; rows run from top (y = 0) to bottom
  int bitCount = 0;     // 1, 4, 8, 16, 24 or 32
  uint8_t* bits = nullptr;  // the pixel memory, at its lowest address
  ptrdiff_t topOffset = 0;  // bytes from bits to the first byte of the row displayed at the top (see At)
  ptrdiff_t stride = 0;     // bytes from one displayed row to the next (negative for bottom-up storage)
  uint32_t masks[3] = {};  // red, green, blue masks for 16 and 32 bits per pixel
  int shifts[3] = {};      // position of the lowest set bit of each mask
  int lengths[3] = {};     // number of set bits of each mask
  RGBQUAD colors[256] = {};
  int colorCount = 0;      // entries of the colour table for indexed formats
  bool standard32 = false; // 32 bits with the masks 0xFF0000, 0xFF00, 0xFF: the fast paths' format
  const FormatOps* ops = nullptr;

  // Address of byte `offset` of displayed row y. The offset from bits is summed as an integer first, so that
  // the only address ever formed is that of a byte in the memory: a bottom-up row start, or the start of a
  // row of which only a part is backed (a decoded band), never becomes a pointer of its own.
  uint8_t* At(int y, ptrdiff_t offset) const { return bits + (topOffset + static_cast<ptrdiff_t>(y) * stride + offset); }
};

// Bytes in one stored row of width pixels at bitCount bits, padded to 4 bytes; 0 when it does not fit 31 bits.
int64_t DibStride(int64_t width, int bitCount);

// Fills in a surface's masks, shifts and row routines for its bitCount; null masks mean the default ones (5-5-5
// for 16 bits, 8-8-8 for 32 bits). Returns false for an unsupported bit count.
bool SurfaceSetup(Surface& surface, const uint32_t* masks);

// Points a surface at stored rows: bottomUp rows start with the bottom row.
void SurfaceAttach(Surface& surface, uint8_t* bits, bool bottomUp);

// Index of the colour-table entry nearest to a colour (squared distance; the first of equals wins).
uint32_t NearestColorIndex(const RGBQUAD* colors, int count, uint32_t rgb);

// Row routines per format family (formats/*.cpp).
const FormatOps* IndexedFormatOps(int bitCount);
const FormatOps* Rgb16FormatOps();
const FormatOps* Rgb24FormatOps();
const FormatOps* Rgb32FormatOps();

inline uint32_t QuadToRgb(const RGBQUAD& quad) {
  return (uint32_t{quad.rgbRed} << 16) | (uint32_t{quad.rgbGreen} << 8) | quad.rgbBlue;
}
inline uint32_t ColorRefToRgb(COLORREF color) {
  return (uint32_t{GetRValue(color)} << 16) | (uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}
inline COLORREF RgbToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace qp

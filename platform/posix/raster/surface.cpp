// Setting up surfaces: strides, masks and the choice of row routines, and nearest-colour matching.
#include "raster/surface.h"

namespace qp {

int64_t DibStride(int64_t width, int bitCount) {
  if (width <= 0) return 0;
  // Rounds the row's bits up to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) /
  // 32 = 3 words, so 12 bytes.
  const int64_t stride = ((width * bitCount + 31) / 32) * 4;
  return stride > INT32_MAX ? 0 : stride;
}

namespace {

// Finds the lowest run of set bits: 0x03E0 gives shift 5 and length 5. A mask with gaps has just
// that first run counted.
void MaskShape(uint32_t mask, int* shift, int* length) {
  *shift = 0;
  *length = 0;
  // A zero mask has no set bit to stop at, so the first loop below would never end.
  if (mask == 0) return;
  while (!(mask & 1)) {
    mask >>= 1;
    ++*shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++*length;
  }
}

}  // namespace

bool SurfaceSetup(Surface& surface, const uint32_t* masks) {
  switch (surface.bitCount) {
    case 1:
    case 4:
    case 8:
      surface.ops = IndexedFormatOps(surface.bitCount);
      return true;
    case 16:
    case 32: {
      static const uint32_t k16[3] = {0x7C00, 0x03E0, 0x001F};
      static const uint32_t k32[3] = {0xFF0000, 0x00FF00, 0x0000FF};
      const uint32_t* chosen = masks ? masks : (surface.bitCount == 16 ? k16 : k32);
      for (int i = 0; i < 3; ++i) {
        surface.masks[i] = chosen[i];
        MaskShape(chosen[i], &surface.shifts[i], &surface.lengths[i]);
      }
      // The masks are compared as well as the depth, since a caller's own 32-bit masks may order
      // the channels differently.
      surface.standard32 = surface.bitCount == 32 && surface.masks[0] == 0xFF0000 &&
                           surface.masks[1] == 0xFF00 && surface.masks[2] == 0xFF;
      surface.ops = surface.bitCount == 16 ? Rgb16FormatOps() : Rgb32FormatOps();
      return true;
    }
    case 24:
      surface.ops = Rgb24FormatOps();
      return true;
    default:
      return false;
  }
}

void SurfaceAttach(Surface& surface, uint8_t* bits, bool bottomUp) {
  const ptrdiff_t stride = static_cast<ptrdiff_t>(DibStride(surface.width, surface.bitCount));
  surface.bits = bits;
  // With 5 bottom-up rows of 12 bytes the top row starts at 48, and the stride of -12 brings row 4
  // to offset 0. Width, height and bitCount must be set before this.
  surface.topOffset = bottomUp ? stride * (surface.height - 1) : 0;
  surface.stride = bottomUp ? -stride : stride;
}

uint32_t NearestColorIndex(const RGBQUAD* colors, int count, uint32_t rgb) {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  uint32_t best = 0;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < count; ++i) {
    const int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint32_t>(i);
      // No later entry can be nearer than an exact match.
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace qp

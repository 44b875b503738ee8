#include "raster/rle_blit.h"

#include <algorithm>

#include "raster/rle_decode.h"

namespace qp {

bool RleBlitDirect(const Surface& dst, const RECT& drawn, int pictureLeft, int pictureTop, const DibHeader& header,
                   const BITMAPINFO* info, const void* bits, UINT usage, const PALETTEENTRY* dcPalette,
                   int dcPaletteCount, DWORD rop, bool keepHoles) {
  if (header.compression != BI_RLE8 && header.compression != BI_RLE4) return false;
  if (dst.bitCount != 32 || !dst.standard32 || rop != SRCCOPY) return false;
  // The colours as the band road's conversion gives them: the decoded band's 8-bit surface, read through the
  // destination's format.
  Surface band;
  if (!DibIndexSurface(info, usage, header, dcPalette, dcPaletteCount, &band)) return false;
  uint32_t colors[256];
  for (uint32_t i = 0; i < 256; ++i) colors[i] = dst.ops->fromRgb(dst, band.ops->toRgb(band, i));

  if (drawn.left >= drawn.right || drawn.top >= drawn.bottom) return true;
  RleTarget target;
  target.region = RECT{pictureLeft, pictureTop, pictureLeft + (drawn.right - drawn.left),
                       pictureTop + (drawn.bottom - drawn.top)};
  target.pixels = dst.At(drawn.top, static_cast<ptrdiff_t>(drawn.left) * 4);
  target.pixelStride = dst.stride;
  target.colors = colors;
  target.dropOpenRow = keepHoles;
  target.keepHoles = keepHoles;
  // Drawn any other way than keeping its holes, the picture paints the pixels its data skips with index 0.
  if (!keepHoles) {
    for (int y = drawn.top; y < drawn.bottom; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(dst.At(y, static_cast<ptrdiff_t>(drawn.left) * 4));
      std::fill_n(row, drawn.right - drawn.left, colors[0]);
    }
  }
  RleDecode(static_cast<const uint8_t*>(bits), header.sizeImage, header.width, header.height,
            header.compression == BI_RLE4, target);
  return true;
}

}  // namespace qp

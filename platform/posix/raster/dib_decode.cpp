// The DIB reader: header checks, colour tables (full, short, palette indices), bit-field masks, and the
// run-length pictures, whose reads biSizeImage bounds.
#include "raster/dib_decode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "raster/rle_decode.h"

namespace qp {

namespace {

// Pictures larger than this are refused rather than read.
constexpr int64_t kMaxDibBytes = int64_t{1} << 31;
constexpr DWORD kCoreHeaderBytes = 12;  // BITMAPCOREHEADER

}  // namespace

bool DibParseHeader(const BITMAPINFO* info, UINT usage, DibHeader* out) {
  if (!info) return false;
  // Callers hand in headers at any alignment (a BMP file image keeps its header 14 bytes in).
  DWORD size = 0;
  std::memcpy(&size, info, sizeof size);
  BITMAPINFOHEADER h{};
  if (size == kCoreHeaderBytes) {
    // bcWidth, bcHeight, bcPlanes, bcBitCount: no compression, no biClrUsed, always the full table.
    WORD fields[4];
    std::memcpy(fields, reinterpret_cast<const uint8_t*>(info) + 4, sizeof fields);
    h.biSize = size;
    h.biWidth = fields[0];
    h.biHeight = fields[1];
    h.biPlanes = fields[2];
    h.biBitCount = fields[3];
    h.biCompression = BI_RGB;
  } else if (size >= sizeof(BITMAPINFOHEADER)) {
    std::memcpy(&h, info, sizeof h);
  } else {
    return false;
  }
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return false;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  DibHeader header;
  header.width = h.biWidth;
  header.topDown = h.biHeight < 0;
  header.height = header.topDown ? -h.biHeight : h.biHeight;
  header.bitCount = h.biBitCount;
  header.compression = h.biCompression;
  header.sizeImage = h.biSizeImage;
  header.headerSize = h.biSize;
  header.entryBytes = h.biSize == kCoreHeaderBytes ? 3 : 4;
  header.signedHeight = h.biHeight;
  header.planes = h.biPlanes;
  header.xPelsPerMeter = h.biXPelsPerMeter;
  header.yPelsPerMeter = h.biYPelsPerMeter;
  switch (header.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  switch (header.compression) {
    case BI_RGB: break;
    case BI_RLE8:
    case BI_RLE4:
      if (header.bitCount != (header.compression == BI_RLE8 ? 8 : 4)) return false;
      if (header.topDown || header.sizeImage == 0) return false;
      break;
    case BI_BITFIELDS:
      if (header.bitCount != 16 && header.bitCount != 32) return false;
      // The masks follow a 40-byte header, and lie inside the longer headers at the same place.
      std::memcpy(header.masks, reinterpret_cast<const uint8_t*>(info) + sizeof(BITMAPINFOHEADER), 12);
      break;
    default: return false;
  }
  // Rows on no planes are refused; run-length data is read whatever the count says (tests/gdi/header_recorded.inc).
  if (header.planes == 0 && header.compression != BI_RLE8 && header.compression != BI_RLE4) return false;
  header.stride = DibStride(header.width, header.bitCount);
  if (header.stride == 0 || header.stride * header.height > kMaxDibBytes) return false;
  if (header.bitCount <= 8) {
    const uint32_t full = 1u << header.bitCount;
    header.colorCount = static_cast<int>((h.biClrUsed == 0 || h.biClrUsed > full) ? full : h.biClrUsed);
  }
  *out = header;
  return true;
}

void DibReadColorTable(const BITMAPINFO* info, UINT usage, const DibHeader& header, const PALETTEENTRY* dcPalette,
                       int dcPaletteCount, RGBQUAD* colors) {
  const uint8_t* table = reinterpret_cast<const uint8_t*>(info) + header.headerSize;
  // Wine fetches only as many palette entries as the table has, and wraps the indices round those.
  if (dcPaletteCount > header.colorCount) dcPaletteCount = header.colorCount;
  for (int i = 0; i < header.colorCount; ++i) {
    if (usage == DIB_PAL_COLORS) {
      WORD index;
      std::memcpy(&index, table + 2 * i, 2);
      if (dcPaletteCount > 0) {
        const PALETTEENTRY& entry = dcPalette[index % dcPaletteCount];
        colors[i] = RGBQUAD{entry.peBlue, entry.peGreen, entry.peRed, 0};
      }
    } else {
      std::memcpy(&colors[i], table + header.entryBytes * i, static_cast<size_t>(header.entryBytes));
      colors[i].rgbReserved = 0;
    }
  }
}

bool DibIndexSurface(const BITMAPINFO* info, UINT usage, const DibHeader& header, const PALETTEENTRY* dcPalette,
                     int dcPaletteCount, Surface* band) {
  *band = Surface{};
  band->width = header.width;
  band->height = header.height;
  band->colorCount = header.colorCount;
  band->bitCount = 8;
  DibReadColorTable(info, usage, header, dcPalette, dcPaletteCount, band->colors);
  return SurfaceSetup(*band, nullptr);
}

bool DibDecode(const BITMAPINFO* info, const void* bits, UINT usage, const PALETTEENTRY* dcPalette,
               int dcPaletteCount, bool wantHoles, DecodedDib* out, const RECT* needed) {
  *out = DecodedDib{};
  if (!bits || !DibParseHeader(info, usage, &out->header)) return false;
  const DibHeader& header = out->header;
  Surface& surface = out->surface;
  surface.width = header.width;
  surface.height = header.height;
  surface.colorCount = header.colorCount;
  DibReadColorTable(info, usage, header, dcPalette, dcPaletteCount, surface.colors);
  if (header.compression == BI_RLE8 || header.compression == BI_RLE4) {
    // Decoded to 8 bits a pixel; pixels the data leaves alone are index 0 (or holes, with the mask). Only the
    // pixels the caller needs are kept, so a tiny file that claims a huge picture costs no huge allocation.
    surface.bitCount = 8;
    SurfaceSetup(surface, nullptr);
    RECT region = {0, 0, header.width, header.height};
    if (needed) {
      region.left = std::clamp<LONG>(needed->left, 0, header.width);
      region.right = std::clamp<LONG>(needed->right, region.left, header.width);
      region.top = std::clamp<LONG>(needed->top, 0, header.height);
      region.bottom = std::clamp<LONG>(needed->bottom, region.top, header.height);
    }
    const int64_t bandWidth = region.right - region.left;
    const int64_t bandRows = region.bottom - region.top;
    const int64_t rowStride = DibStride(bandWidth, 8);
    out->owned = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(rowStride * bandRows) + 1, 1));
    if (wantHoles) out->written = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bandWidth * bandRows) + 1, 1));
    if (!out->owned || (wantHoles && !out->written)) {
      DibRelease(out);
      return false;
    }
    RleTarget target;
    target.region = region;
    target.pixels = out->owned;
    target.pixelStride = static_cast<ptrdiff_t>(rowStride);
    target.written = out->written;
    target.writtenStride = static_cast<ptrdiff_t>(bandWidth);
    target.dropOpenRow = wantHoles;
    target.keepHoles = wantHoles;
    RleDecode(static_cast<const uint8_t*>(bits), header.sizeImage, header.width, header.height,
              header.compression == BI_RLE4, target);
    // The surface and the mask address pixels by their place in the whole picture; only the region is backed by
    // memory, and only the region is read. The offsets from the band's first byte are kept as integers.
    SurfaceAttach(surface, out->owned, false);
    surface.stride = static_cast<ptrdiff_t>(rowStride);
    surface.topOffset = -static_cast<ptrdiff_t>(rowStride * region.top + region.left);
    if (out->written) {
      out->writtenOrigin = -static_cast<ptrdiff_t>(bandWidth * region.top + region.left);
      out->writtenStride = static_cast<ptrdiff_t>(bandWidth);
    }
    return true;
  }
  surface.bitCount = header.bitCount;
  SurfaceSetup(surface, header.compression == BI_BITFIELDS ? header.masks : nullptr);
  SurfaceAttach(surface, static_cast<uint8_t*>(const_cast<void*>(bits)), !header.topDown);
  return true;
}

bool DibMasksComplete(const DibHeader& header) {
  if (header.compression != BI_BITFIELDS) return true;
  return header.masks[0] != 0 && header.masks[1] != 0 && header.masks[2] != 0;
}

void DibRelease(DecodedDib* dib) {
  std::free(dib->owned);
  std::free(dib->written);
  dib->owned = nullptr;
  dib->written = nullptr;
}

}  // namespace qp

// QDIB_MergeDraw: a base resource turned into a bitmap of the target's format, an overlay resource drawn into it
// off-screen, and the composition copied in one piece to (0, 0) of the target.
#include <limits>

#include "dib/draw_cell.h"
#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

namespace {

constexpr CellGrid kWholePicture{1, 0, 1, 0};

// A picture of stored rows brings every pixel of the composition in its own bytes (the lookup checks that they
// are there), but run-length data claims any size in a few bytes, and the composed bitmap (of the base) or the
// decoded overlay would cost memory those bytes do not back: 64 MiB on a 32-bit target for a base that claims
// 4096 x 4096 in a hundred bytes. Two bytes of run-length data write at most 255 pixels, so a picture
// whose every pixel is written holds at most 128 pixels a byte of its data; past twice that, and past what any
// picture may claim whatever its data, the picture is not composed.
constexpr uint64_t kPixelsAnyPictureMayClaim = uint64_t{1} << 20;
constexpr uint64_t kPixelsPerRunLengthByte = 256;

bool BackedByItsBytes(const BITMAPINFOHEADER* picture) {
  DibLayout layout;
  ReadDibLayout(picture, &layout);  // the lookup took it
  if (layout.compression != BI_RLE8 && layout.compression != BI_RLE4) return true;
  const int64_t height = layout.height;
  const uint64_t pixels = uint64_t(int64_t{layout.width} < 0 ? -int64_t{layout.width} : int64_t{layout.width}) *
                          uint64_t(height < 0 ? -height : height);
  return pixels <= kPixelsAnyPictureMayClaim || pixels / kPixelsPerRunLengthByte <= layout.rowsBytes;
}

// The size of the composed bitmap as a plain 40-byte header with a positive height, which every GDI takes for
// CreateDIBitmap; the rows are read through the base's own header, which says their order and layout.
BITMAPINFOHEADER CompositionSize(const BITMAPINFOHEADER* base, const DibLayout& layout) {
  BITMAPINFOHEADER size{};
  if (layout.headerSize >= sizeof(BITMAPINFOHEADER)) size = ReadDibHeader(base);
  size.biSize = sizeof(BITMAPINFOHEADER);
  size.biWidth = layout.width;
  size.biPlanes = 1;
  size.biBitCount = layout.bitCount;
  if (layout.headerSize < sizeof(BITMAPINFOHEADER)) size.biCompression = BI_RGB;
  if (layout.height == std::numeric_limits<int32_t>::min()) {
    size.biHeight = 0;  // only a picture of width 0 comes with it: nothing to compose
  } else {
    size.biHeight = layout.height < 0 ? -layout.height : layout.height;  // a top-down base composes |H| rows
  }
  return size;
}

// Everything between the base's lookup and its release; 0 when the memory DC or the bitmap cannot be made, and
// then nothing made is left behind and the target is untouched. The overlay is looked up once the composed
// bitmap is selected, and released after the memory DC is gone, just before the caller releases the base. A
// missing overlay, or one its bytes do not back, leaves the base alone.
int ComposeAndCopy(HDC hdc, HINSTANCE module, const BITMAPINFOHEADER* base, UINT overlayId, int overlayX,
                   int overlayY, HPALETTE palette) {
  DibLayout layout;
  ReadDibLayout(base, &layout);  // the lookup took it
  const BITMAPINFOHEADER size = CompositionSize(base, layout);
  HDC memory = CreateCompatibleDC(hdc);
  if (memory == nullptr) return 0;
  // Created for the target, not for the memory DC, so that it takes the target's format.
  HBITMAP composed = CreateDIBitmap(hdc, &size, CBM_INIT, DibBits(base), reinterpret_cast<const BITMAPINFO*>(base),
                                    DIB_RGB_COLORS);
  if (composed == nullptr) {
    DeleteDC(memory);
    return 0;
  }
  HGDIOBJ keptBitmap = SelectObject(memory, composed);
  BitmapResource overlay;
  bool hasOverlay = LockBitmapResource(module, overlayId, &overlay);
  if (hasOverlay && !BackedByItsBytes(overlay.dib)) {
    UnlockBitmapResource(overlay);
    hasOverlay = false;
  }
  HPALETTE keptPalette = nullptr;
  if (palette != nullptr) {
    keptPalette = SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
  }
  // Whole and unscaled; a top-down overlay the right way up, as DrawDibCell draws every picture.
  if (hasOverlay) {
    DrawDibCell(memory, reinterpret_cast<const BITMAPINFO*>(overlay.dib), DibBits(overlay.dib), overlayX, overlayY,
                kWholePicture, SRCCOPY);
  }
  BitBlt(hdc, 0, 0, size.biWidth, size.biHeight, memory, 0, 0, SRCCOPY);
  // The caller's palette leaves the memory DC before the DC goes, so no DC of ours holds it any longer.
  if (keptPalette != nullptr) SelectPalette(memory, keptPalette, FALSE);
  if (keptBitmap != nullptr) SelectObject(memory, keptBitmap);
  DeleteObject(composed);
  DeleteDC(memory);
  if (hasOverlay) UnlockBitmapResource(overlay);
  return 1;
}

}  // namespace

// The fourth and fifth arguments are accepted and never read: the composition always lands at (0, 0). A base that
// its bytes do not back is refused as a malformed one is: 0, nothing created, the target untouched.
extern "C" int WINAPI QDIB_MergeDraw(HDC hdc, HINSTANCE module, UINT baseId, int, int, UINT overlayId, int overlayX,
                                     int overlayY, HPALETTE palette) {
  BitmapResource base;
  if (!LockBitmapResource(module, baseId, &base)) return 0;
  if (!BackedByItsBytes(base.dib)) {
    UnlockBitmapResource(base);
    return 0;
  }
  const int result = ComposeAndCopy(hdc, module, base.dib, overlayId, overlayX, overlayY, palette);
  UnlockBitmapResource(base);
  return result;
}

// QDIB_MergeDraw: a base resource turned into a bitmap of the target's format, an overlay resource drawn into it
// off-screen, and the composition copied in one piece to (0, 0) of the target.
#include <limits>

#include "dib/draw_cell.h"
#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

namespace {

constexpr CellGrid kWholePicture{1, 0, 1, 0};

// The overlay, whole and unscaled, at (x, y) of the memory DC; a top-down one the right way up, as DrawDibCell
// draws every picture. A missing overlay leaves the base alone.
void DrawOverlay(HDC memory, HINSTANCE module, UINT overlayId, int x, int y) {
  BitmapResource overlay;
  if (!LockBitmapResource(module, overlayId, &overlay)) return;
  DrawDibCell(memory, reinterpret_cast<const BITMAPINFO*>(overlay.dib), DibBits(overlay.dib), x, y, kWholePicture,
              SRCCOPY);
  UnlockBitmapResource(overlay);
}

// Everything between the base's lookup and its release; 0 when the memory DC or the bitmap cannot be made, and
// then nothing made is left behind and the target is untouched.
int ComposeAndCopy(HDC hdc, HINSTANCE module, const BITMAPINFOHEADER* base, UINT overlayId, int overlayX,
                   int overlayY, HPALETTE palette) {
  const BITMAPINFOHEADER header = ReadDibHeader(base);
  // A top-down base composes |H| rows. The bitmap's size comes from a plain 40-byte header with a positive
  // height, which every GDI takes; the rows are read through the base's own header, which says their order.
  BITMAPINFOHEADER size = header;
  size.biSize = sizeof(BITMAPINFOHEADER);
  if (header.biHeight == std::numeric_limits<int32_t>::min()) {
    size.biHeight = 0;  // only a picture of width 0 comes with it: nothing to compose
  } else if (header.biHeight < 0) {
    size.biHeight = -header.biHeight;
  }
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
  HPALETTE keptPalette = nullptr;
  if (palette != nullptr) {
    keptPalette = SelectPalette(memory, palette, FALSE);
    RealizePalette(memory);
  }
  DrawOverlay(memory, module, overlayId, overlayX, overlayY);
  BitBlt(hdc, 0, 0, size.biWidth, size.biHeight, memory, 0, 0, SRCCOPY);
  // The caller's palette leaves the memory DC before the DC goes, so no DC of ours holds it any longer.
  if (keptPalette != nullptr) SelectPalette(memory, keptPalette, FALSE);
  if (keptBitmap != nullptr) SelectObject(memory, keptBitmap);
  DeleteObject(composed);
  DeleteDC(memory);
  return 1;
}

}  // namespace

// The fourth and fifth arguments are accepted and never read: the composition always lands at (0, 0).
extern "C" int WINAPI QDIB_MergeDraw(HDC hdc, HINSTANCE module, UINT baseId, int, int, UINT overlayId, int overlayX,
                                     int overlayY, HPALETTE palette) {
  BitmapResource base;
  if (!LockBitmapResource(module, baseId, &base)) return 0;
  const int result = ComposeAndCopy(hdc, module, base.dib, overlayId, overlayX, overlayY, palette);
  UnlockBitmapResource(base);
  return result;
}

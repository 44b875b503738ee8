// The Win32 USER entry points of the platform layer: the screen DC and FillRect.
#include "raster/blit.h"
#include "gdi/dc.h"
#include "diagnostics.h"
#include "gdi/gdi_entry.h"
#include "gdi/gdi_objects.h"
#include "gdi/mapping.h"
#include "gdi/palette.h"

using namespace qp;

// Each entry point takes the locks of what it touches and ends in a catch-all that answers with its failure result
// (see gdi_entry.h).
extern "C" {

HDC WINAPI GetDC(HWND window) try {
  DiagTrace("GetDC", {Arg(window)});
  if (window) return nullptr;  // there are no windows here, only the screen
  return DcCreate(true);
} catch (...) {
  return nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC hdc) try {
  DiagTrace("ReleaseDC", {Arg(window), Arg(hdc)});
  DcLock dc(hdc);
  if (!dc || !dc->screen) return 0;
  return DcDestroy(hdc, *dc) ? 1 : 0;
} catch (...) {
  return 0;
}

int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush) try {
  if (rect) {
    DiagTrace("FillRect", {Arg(hdc), Arg(rect), Arg(brush), rect->left, rect->top, rect->right, rect->bottom});
  } else {
    DiagTrace("FillRect", {Arg(hdc), Arg(rect), Arg(brush)});
  }
  if (!rect) return 0;
  // USER's FillRect reports 1 whatever GDI then manages to paint.
  DcLock dc(hdc);
  const std::shared_ptr<const Brush> fill = BrushFromHandle(brush);
  const std::shared_ptr<Bitmap> bitmap = dc ? DcBitmap(*dc) : nullptr;
  const Surface* surface = bitmap ? &bitmap->surface : nullptr;
  if (!surface || !fill || fill->null) return 1;
  // Unmapped, the rectangle as given: a right or bottom edge before the left or top one paints nothing. Mapped, its
  // corners are placed as a drawing's are, and an edge turned round covers the pixels a negative extent does.
  const bool mapped = MapsCoordinates(*dc);
  if (!mapped && (rect->right <= rect->left || rect->bottom <= rect->top)) return 1;
  const RECT device = mapped ? MapFilledRect(*dc, *rect) : *rect;
  const uint32_t pattern =
      BrushColorValue(*surface, ColorRefToRgb(fill->color), ColorRefToRgb(dc->backgroundColor));
  PixelsLock pixels(bitmap.get());
  Blit(*surface, DcVisibleRect(*dc), UnboundAxis(PixelRange{device.left, device.right}),
       UnboundAxis(PixelRange{device.top, device.bottom}), BlitSource{}, MakeRopData(PATCOPY, pattern), BlitOptions{});
  return 1;
} catch (...) {
  return 0;
}

}  // extern "C"

// Device contexts behind HDC handles: memory DCs over a selected bitmap, and screen DCs from GetDC.
#pragma once

#include "gdi/bitmap.h"
#include "gdi/mapping.h"
#include "qorvel_win32.h"

namespace qp {

struct Dc {
  bool screen = false;
  HBITMAP bitmap = nullptr;   // memory DCs: the selected bitmap
  HBRUSH brush = nullptr;
  HPALETTE palette = nullptr; // looked up when used: a deleted palette falls back to the default one
  bool hasClip = false;
  RECT clip{};                // the clipping region, when there is one
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
  DcMapping mapping;          // logical to device coordinates
};

Dc* DcFromHandle(HDC handle);

// A new memory DC (counts a memory DC) or screen DC (counts a screen DC); null when the acquisition fails.
HDC DcCreate(bool screen);

// Releases a DC and lets go of what it holds.
void DcDestroy(HDC handle);

// The surface a DC draws on, or null (screen DCs have no pixels here).
const Surface* DcSurface(const Dc& dc);
Bitmap* DcBitmap(const Dc& dc);

// The part of the DC that can be drawn on: its bitmap (or the screen) within its clipping region.
RECT DcVisibleRect(const Dc& dc);

// What GetClipBox reports: the visible part with each edge cut on its own, so a clipping region beside the
// surface gives an inverted (empty) box; an empty clipping region gives (0, 0, 0, 0).
RECT DcClipBox(const Dc& dc);

// The DC's palette entries (its selected palette, or the default one).
const PALETTEENTRY* DcPaletteEntries(const Dc& dc, int* count);

}  // namespace qp

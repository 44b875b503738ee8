// The qorvel command's canvas.
#include "canvas.h"

#include <algorithm>
#include <cstring>

// Keeps a 32-bit DIB section selected into a memory DC, so that GDI calls and direct writes
// through pixels reach the same image. OpenCanvas must succeed before the fill and the blank test,
// which flush GDI's batched calls before they touch the pixels. CloseCanvas undoes it, also for a
// canvas left half made by a failure.
bool OpenCanvas(Canvas* canvas, int width, int height, uint32_t background) {
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height puts the top row first, so pixel (x, y) is pixels[y * width + x].
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  canvas->dc = CreateCompatibleDC(nullptr);
  if (canvas->dc == nullptr) return false;
  void* bits = nullptr;
  canvas->bitmap = CreateDIBSection(canvas->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (canvas->bitmap == nullptr) {
    CloseCanvas(canvas);
    return false;
  }
  canvas->previous = SelectObject(canvas->dc, canvas->bitmap);
  canvas->pixels = static_cast<uint32_t*>(bits);
  canvas->width = width;
  canvas->height = height;
  FillCanvasRect(canvas, 0, 0, width, height, background);
  return true;
}

void CloseCanvas(Canvas* canvas) {
  // GDI does not delete a bitmap still selected into a DC, so the old one goes back first.
  if (canvas->previous != nullptr) SelectObject(canvas->dc, canvas->previous);
  if (canvas->bitmap != nullptr) DeleteObject(canvas->bitmap);
  if (canvas->dc != nullptr) DeleteDC(canvas->dc);
  *canvas = Canvas();
}

void FillCanvasRect(Canvas* canvas, int left, int top, int right, int bottom, uint32_t colour) {
  GdiFlush();  // GDI's own drawing must land before ours
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, canvas->width);
  bottom = std::min(bottom, canvas->height);
  for (int y = top; y < bottom; ++y) {
    std::fill(canvas->pixels + static_cast<size_t>(y) * canvas->width + left,
              canvas->pixels + static_cast<size_t>(y) * canvas->width + right, colour);
  }
}

bool CanvasIsBlank(const Canvas& canvas, uint32_t background) {
  GdiFlush();
  const size_t count = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
  // The top byte is no part of the colour: 0xFF202830 matches 0x00202830.
  return std::all_of(canvas.pixels, canvas.pixels + count,
                     [&](uint32_t pixel) { return (pixel & 0xFFFFFF) == (background & 0xFFFFFF); });
}

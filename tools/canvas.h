// What qorvel draws on: a 32-bit top-down DIB section selected into a memory DC, as a Windows host would make it.
#pragma once

#include <cstdint>

#include "qorvel32.h"

// Canvases are at most this many pixels on a side.
constexpr int kCanvasLimit = 16384;

struct Canvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  uint32_t* pixels = nullptr;  // 0x00RRGGBB, top row first
  int width = 0;
  int height = 0;
};

// Opens a width x height canvas filled with background (0x00RRGGBB); false when GDI refuses.
bool OpenCanvas(Canvas* canvas, int width, int height, uint32_t background);
void CloseCanvas(Canvas* canvas);
// Fills a rectangle of the canvas, clipped to it, with one colour (no GDI call: for the demo's frames and text).
// Whether every pixel of the canvas still has the background colour.
bool CanvasIsBlank(const Canvas& canvas, uint32_t background);
void FillCanvasRect(Canvas* canvas, int left, int top, int right, int bottom, uint32_t colour);

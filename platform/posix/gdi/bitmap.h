// Bitmaps behind HBITMAP handles: DIB sections (pixels the caller can reach) and device-dependent bitmaps
// (monochrome, or in the screen's format), each one surface over memory it owns.
#pragma once

#include <cstdlib>
#include <memory>
#include <mutex>

#include "qorvel_win32.h"
#include "raster/surface.h"

namespace qp {

// A bitmap is drawn on through the one DC it is selected into, under that DC's lock; the stock bitmap, which every
// new memory DC holds, is the one bitmap two DCs share, so drawing also takes the bitmap's own pixels lock (after the
// DC's). What it was made with never changes; its selection is guarded by SelectionMutex.
struct Bitmap {
  Surface surface;
  uint8_t* storage = nullptr;  // the stored rows, first stored row first
  bool isDib = false;
  bool bottomUp = true;
  BITMAPINFOHEADER header{};   // as GetObject reports it for a DIB section
  DWORD bitfields[3] = {};
  HDC selectedIn = nullptr;    // the memory DC it is selected into
  bool deletePending = false;  // DeleteObject came while it was selected: Wine deletes it when deselected
  bool stock = false;
  std::mutex pixels;           // held while its pixels are read or written

  Bitmap() = default;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap() { std::free(storage); }
};

// The bitmap behind a live handle, or null; the object stays valid for as long as the reference is held.
std::shared_ptr<Bitmap> BitmapFromHandle(HBITMAP handle);

// The stock 1 x 1 monochrome bitmap that every new memory DC holds.
HBITMAP DefaultBitmapHandle();

// Describes a bitmap to make.
struct BitmapShape {
  int width = 0;
  int height = 0;          // positive
  int bitCount = 0;
  bool bottomUp = true;
  bool isDib = false;
  const uint32_t* masks = nullptr;  // for 16 and 32 bits; null for the defaults
  bool bitfields = false;           // the DIB section was described with BI_BITFIELDS
  const RGBQUAD* colors = nullptr;
  int colorCount = 0;
  LONG xPelsPerMeter = 0, yPelsPerMeter = 0;
  int planes = 1;  // as a DIB section's header said it, and GetObject reports it
};

// Creates a bitmap with zeroed pixels and counts it; null when the size is unreasonable, memory runs out or an
// injected failure says so.
HBITMAP BitmapCreate(const BitmapShape& shape);

// A device-dependent bitmap: monochrome, or in the format of a screen of the given depth.
HBITMAP BitmapCreateDevice(int width, int height, int bitCount);

// A bitmap of the same format as another (the way CreateCompatibleBitmap follows a selected DIB section).
HBITMAP BitmapCreateLike(const Bitmap& model, int width, int height);

// Frees a bitmap that is neither stock nor selected. The caller holds SelectionMutex.
void BitmapDestroy(HBITMAP handle);

// Fills a BITMAP as GetObject reports it.
void BitmapDescribe(const Bitmap& bitmap, BITMAP* out);

}  // namespace qp

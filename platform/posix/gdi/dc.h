// Device contexts behind HDC handles: memory DCs over a selected bitmap, and screen DCs from GetDC.
//
// Threads: each DC has its own lock, held by every entry point that reads or changes the DC for as long as it does,
// drawing into its bitmap included; so two threads drawing into two DCs never wait for each other, and two drawing
// into one DC take turns. A DC deleted while another thread waits for its lock is refused to that thread, as its
// handle would be.
#pragma once

#include <memory>
#include <mutex>

#include "gdi/bitmap.h"
#include "gdi/palette.h"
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
  bool deleted = false;       // DeleteDC or ReleaseDC took it while another call waited for it
  std::mutex mutex;           // held by whatever reads or changes the fields above
};

// A live DC held locked for the life of the object; null (false) when the handle is no live DC.
class DcLock {
 public:
  DcLock() = default;
  explicit DcLock(HDC handle);
  Dc* get() const { return dc_.get(); }
  Dc* operator->() const { return dc_.get(); }
  Dc& operator*() const { return *dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

  // Locks the DCs of two handles together, in an order that cannot deadlock against another thread locking the
  // same two the other way round. When both name one DC, first holds the lock and second only names the DC.
  friend void LockDcPair(HDC a, HDC b, DcLock* first, DcLock* second);

 private:
  std::shared_ptr<Dc> dc_;              // declared first: the lock goes before the DC it is part of
  std::unique_lock<std::mutex> lock_;
};
void LockDcPair(HDC a, HDC b, DcLock* first, DcLock* second);

// True when the handle names a live DC (looked at under its lock, then let go).
bool DcIsLive(HDC handle);

// A new memory DC (counts a memory DC) or screen DC (counts a screen DC); null when the acquisition fails.
HDC DcCreate(bool screen);

// Releases a DC that the caller holds locked and lets go of what it holds; false when it was released already.
bool DcDestroy(HDC handle, Dc& dc);

// The surface a DC draws on, or null (screen DCs have no pixels here). Its bitmap stays selected, and so alive,
// while the caller holds the DC's lock.
const Surface* DcSurface(const Dc& dc);
std::shared_ptr<Bitmap> DcBitmap(const Dc& dc);

// The part of the DC that can be drawn on: its bitmap (or the screen) within its clipping region.
RECT DcVisibleRect(const Dc& dc);

// What GetClipBox reports: the visible part with each edge cut on its own, so a clipping region beside the
// surface gives an inverted (empty) box; an empty clipping region gives (0, 0, 0, 0).
RECT DcClipBox(const Dc& dc);

// The DC's palette (its selected palette, or the default one); another thread deleting it does not pull the entries
// from under the holder of the reference.
std::shared_ptr<const Palette> DcPalette(const Dc& dc);

}  // namespace qp

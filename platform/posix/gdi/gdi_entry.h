// What the GDI entry-point files share: the guard of the pixels a drawing touches and the trace's form of a pointer.
//
// Each entry point takes only the locks of what it touches, for as long as it touches it: a DC's lock (DcLock) while
// it reads or changes the DC or draws into its bitmap; the bitmaps' pixel locks while it draws; SelectionMutex while
// it ties an object to a DC or unties it; the handle table's own lock inside each lookup. The order is always DCs,
// then bitmaps' pixels or SelectionMutex, then the handle table, so no two calls wait for each other in a circle.
// Objects other than DCs and bitmaps never change once made, and are read through the shared references the
// lookups give, which keep an object alive under a call while another thread deletes it.
//
// Each entry point ends in a catch-all that answers with its failure result: whatever its work throws (memory
// running out inside a container) never reaches a caller, which may be written in C.
#pragma once

#include <cstdint>
#include <mutex>

#include "gdi/bitmap.h"
#include "gdi/gdi_objects.h"

namespace qp {

// Holds the pixel locks of the bitmap a drawing writes and the one it reads, one lock when they are the same.
class PixelsLock {
 public:
  explicit PixelsLock(Bitmap* written, Bitmap* read = nullptr) {
    if (written && read && written != read) {
      first_ = std::unique_lock<std::mutex>(written->pixels, std::defer_lock);
      second_ = std::unique_lock<std::mutex>(read->pixels, std::defer_lock);
      std::lock(first_, second_);
    } else if (written || read) {
      first_ = std::unique_lock<std::mutex>(written ? written->pixels : read->pixels);
    }
  }

 private:
  std::unique_lock<std::mutex> first_, second_;
};

// A pointer or handle argument as the trace records it.
inline int64_t Arg(const void* pointer) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer)); }

}  // namespace qp

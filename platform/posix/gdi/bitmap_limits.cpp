// GDI's limits on bitmap sizes, as Wine shows them on x86 and x64 (CreateDIBSection, CreateDIBitmap and
// CreateCompatibleBitmap searched for the largest width, height and size each accepts). Rows count in 32-bit
// words: a row of 2^28 bytes or more is refused, except that a 64-bit process takes a DIB section of a single row
// up to 2^29 bytes. Device-dependent bitmaps are also at most 2^27 - 1 pixels either way and under 2 GiB; DIB
// sections under 4 GiB (a 32-bit process runs out of address space well before).
#include "gdi/bitmap_limits.h"

#include <cstdint>

namespace qp {

namespace {

constexpr int64_t kLargestDeviceSide = (int64_t{1} << 27) - 1;
constexpr int64_t kRowBytesLimit = int64_t{1} << 28;
constexpr int64_t kSingleRowBytesLimit = sizeof(void*) == 8 ? int64_t{1} << 29 : kRowBytesLimit;
constexpr int64_t kDeviceBytesLimit = int64_t{1} << 31;
constexpr int64_t kDibBytesLimit = int64_t{1} << 32;

}  // namespace

bool BitmapWithinGdiLimits(int width, int height, int bitCount, bool isDib) {
  if (width <= 0 || height <= 0 || bitCount <= 0) return false;
  const int64_t rowBytes = (int64_t{width} * bitCount + 31) / 32 * 4;
  if (isDib) {
    if (height == 1) return rowBytes < kSingleRowBytesLimit;
    return rowBytes < kRowBytesLimit && rowBytes * height < kDibBytesLimit;
  }
  return width <= kLargestDeviceSide && height <= kLargestDeviceSide && rowBytes < kRowBytesLimit &&
         rowBytes * height < kDeviceBytesLimit;
}

}  // namespace qp

// The 32-bit road of the run-length decoder. A photo's data is mostly short runs and literals taking turns (a
// few pixels each), so the cost is in the records, not the pixels. Each row's indices are first put into a
// buffer of one row of the region, every record with whole stores of 32 or 64 bytes and no loop for its tail:
// the stores may run up to kOverrun bytes past the record, onto bytes that the records after it overwrite or
// that are never used. At each record that finishes a row (an end of line, of picture, a move) the indices set
// since the last one go through the colour table into the target in one pass. The row still open when the data
// runs out is dropped by not passing it on, which is what RleDecode's dropOpenRow asks for.
#include "raster/rle_decode_colors.h"

#include "raster/index_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qp {

namespace {

// How far past the pixels asked for the span writers below may store, and read.
constexpr int kOverrun = 64;

// n bytes repeating the two of `pair` (the first in its low half), 32 at a time.
inline void FillPairs(uint8_t* out, size_t n, uint16_t pair) {
  const uint64_t eight = pair * uint64_t{0x0001000100010001};
  for (size_t k = 0;; k += 32) {
    std::memcpy(out + k, &eight, 8);
    std::memcpy(out + k + 8, &eight, 8);
    std::memcpy(out + k + 16, &eight, 8);
    std::memcpy(out + k + 24, &eight, 8);
    if (k + 32 >= n) break;
  }
}

// n indices of an 8-bit literal, 32 at a time.
inline void Literal8(uint8_t* out, const uint8_t* in, size_t n) {
  for (size_t k = 0; k < n; k += 32) std::memcpy(out + k, in + k, 32);
}

// n indices of a 4-bit literal from a whole byte on, 32 at a time with SSE2 (16 through the table of each byte's
// two indices as bytes without it).
inline void Literal4(uint8_t* out, const uint8_t* in, size_t n, const uint16_t* spread) {
#if defined(__SSE2__)
  (void)spread;
  const __m128i low4 = _mm_set1_epi8(0x0F);
  for (size_t k = 0; k < n; k += 32) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k / 2));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4), low = _mm_and_si128(bytes, low4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 16), _mm_unpackhi_epi8(high, low));
  }
  return;
#endif
  for (size_t k = 0; k < n; k += 16) {
    uint64_t w;
    std::memcpy(&w, in + k / 2, 8);
    const uint64_t a = spread[w & 0xFF] | (uint64_t{spread[(w >> 8) & 0xFF]} << 16) |
                       (uint64_t{spread[(w >> 16) & 0xFF]} << 32) | (uint64_t{spread[(w >> 24) & 0xFF]} << 48);
    const uint64_t b = spread[(w >> 32) & 0xFF] | (uint64_t{spread[(w >> 40) & 0xFF]} << 16) |
                       (uint64_t{spread[(w >> 48) & 0xFF]} << 32) | (uint64_t{spread[w >> 56]} << 48);
    std::memcpy(out + k, &a, 8);
    std::memcpy(out + k + 8, &b, 8);
  }
}

// The two 4-bit indices of each byte as two bytes, the first low.
struct Spread {
  uint16_t of[256];
  constexpr Spread() : of() {
    for (int b = 0; b < 256; ++b) of[b] = static_cast<uint16_t>((b >> 4) | ((b & 0x0F) << 8));
  }
};
constexpr Spread kSpread;

// Indices [from, to) of a literal whose first pixel is at x, into the buffer (pixel `left` first).
template <bool FourBits>
inline void PutLiteral(const uint8_t* in, int x, int from, int to, int left, uint8_t* buffer) {
  size_t skip = static_cast<size_t>(from - x), n = static_cast<size_t>(to - from);
  uint8_t* out = buffer + (from - left);
  if (!FourBits) {
    Literal8(out, in + skip, n);
    return;
  }
  if (skip & 1) {
    *out++ = in[skip / 2] & 0x0F;
    ++skip;
    --n;
  }
  Literal4(out, in + skip / 2, n, kSpread.of);
}

// The most bytes a record of the whole-row loop below reads from its start: a literal of 255 indices with its
// padding, of which the steps of 32 read 256 after the record's two.
constexpr uint32_t kLongestRecord = 2 + 256;

// The first kFirst indices of a literal, from as many bytes (8 bits) or half as many (4 bits). A photo's literals
// are mostly shorter than this, so that the branch to the loop for the rest is seldom taken, and rightly guessed.
constexpr int kFirst = 64;
template <bool FourBits>
inline void PutFirst(uint8_t* out, const uint8_t* in) {
  if (!FourBits)
    std::memcpy(out, in, kFirst);
  else
    Literal4(out, in, kFirst, kSpread.of);
}

// The state is kept in locals: the buffer's byte stores could alias anything held in memory, which would send
// every record's position through a store and a reload. WholeRows: the region spans the picture's width, so that
// no record needs cutting to it.
template <bool FourBits, bool WholeRows>
void Decode(const uint8_t* data, uint32_t size, int width, int height, const RleTarget& target, uint8_t* buffer,
            const IndexTable32& table, int64_t* bytesWritten) {
  const int left = target.region.left, right = target.region.right;
  const int top = target.region.top, bottom = target.region.bottom;
  uint8_t* const pixels = target.pixels;
  const ptrdiff_t pixelStride = target.pixelStride;
  // See RleDecode: the pixel after a 4-bit run ending on an even column takes the run's next index, where skipped
  // pixels are painted.
  const bool fillsByte = FourBits && !target.keepHoles;
  int row = 0;  // from the bottom
  int x = 0;
  int spanStart = 0;  // where the indices not yet passed on begin
  int spanEnd = 0;    // past the last index set: x, or one more after a 4-bit run that fills its last byte
  bool visible = height - 1 >= top && height - 1 < bottom;
  int64_t& written = *bytesWritten;
  // Passes the indices set since the row was opened through the table into the target.
  auto finishRow = [&]() {
    if (!visible) return;
    const int from = std::max(spanStart, left), to = std::min(std::max(x, spanEnd), right);
    if (from >= to) return;
    const ptrdiff_t y = height - 1 - row - top;
    uint8_t* out = pixels + (y * pixelStride + static_cast<ptrdiff_t>(from - left) * 4);
    table.Row8(buffer + (from - left), reinterpret_cast<uint32_t*>(out), static_cast<size_t>(to - from),
               written > kStreamAfterBytes);
    written += int64_t{to - from} * 4;
  };
  uint32_t position = 0;
  // While the longest record fits in the bytes left, whole rows take each run and literal in a few steps: its
  // first indices in whole stores, no reads to check, and a record pointer rather than a position. The stores
  // are not cut to the record (nor to the row, nor to what is visible: the buffer is scratch until finishRow).
  // Escapes, and every record near the end, go the long way below.
  const uint32_t wholeEnd = WholeRows && size >= kLongestRecord ? size - kLongestRecord : 0;
  while (size - position >= 2) {
    if constexpr (WholeRows) {
      const uint8_t* record = data + position;
      const uint8_t* const recordsEnd = data + wholeEnd;
      while (record < recordsEnd) {
        const uint8_t first = record[0], second = record[1];
        uint8_t* out = buffer + x;
        const int start = x;
        if (first != 0) {
          // Runs stop at the row's end; the rest of them is lost.
          x = std::min<int>(x + first, width);
          // A 4-bit run puts its next index after its last too.
          FillPairs(out, static_cast<size_t>(x - start + FourBits),
                    FourBits ? kSpread.of[second] : static_cast<uint16_t>(second * 0x101));
          record += 2;
          if (FourBits) spanEnd = x + (fillsByte & (x & 1) & (x < width));
          else spanEnd = x;
          continue;
        }
        if (second < 3) break;
        const uint8_t* in = record + 2;
        const uint32_t bytes = FourBits ? (second + 1u) / 2 : second;
        record += 2 + bytes + (bytes & 1);
        x = std::min<int>(x + second, width);
        const int count = x - start;
        PutFirst<FourBits>(out, in);
        if (count > kFirst) {
          if (FourBits)
            Literal4(out + kFirst, in + kFirst / 2, static_cast<size_t>(count - kFirst), kSpread.of);
          else
            Literal8(out + kFirst, in + kFirst, static_cast<size_t>(count - kFirst));
        }
        spanEnd = x;
      }
      position = static_cast<uint32_t>(record - data);
      if (size - position < 2) break;
    }
    const uint8_t first = data[position], second = data[position + 1];
    position += 2;
    if (first != 0) {
      // Runs stop at the row's end; the rest of them is lost.
      const int count = std::min<int>(first, width - x);
      if (visible) {
        const uint16_t pattern = FourBits ? kSpread.of[second] : static_cast<uint16_t>(second * 0x101);
        if (WholeRows || (x >= left && x + count <= right)) {
          FillPairs(buffer + (x - left), static_cast<size_t>(count), pattern);
        } else {
          const int from = std::max(x, left), to = std::min(x + count, right);
          // An odd start of a 4-bit run begins with its second index.
          const uint16_t turned = static_cast<uint16_t>((pattern >> 8) | (pattern << 8));
          if (from < to)
            FillPairs(buffer + (from - left), static_cast<size_t>(to - from), ((from - x) & 1) ? turned : pattern);
        }
        const int end = x + count;
        if (fillsByte && (end & 1) && end < width) {
          if (end >= left && end < right) buffer[end - left] = static_cast<uint8_t>(count & 1 ? pattern >> 8 : pattern);
          x = end;
          spanEnd = end + 1;
          continue;
        }
      }
      x += count;
      spanEnd = x;
      continue;
    }
    if (second >= 3) {
      const uint32_t bytes = FourBits ? (second + 1u) / 2 : second;
      const uint32_t remaining = size - position;
      // A literal cut short ends the stream; its padding byte may lie past the end.
      if (remaining < bytes) break;
      const uint8_t* in = data + position;
      position += std::min(remaining, bytes + (bytes & 1));
      const int count = std::min<int>(second, width - x);
      if (visible && count > 0) {
        // The writers read a few bytes past the literal; near the data's end they read a copy.
        uint8_t copy[256 + kOverrun];
        if (remaining < bytes + kOverrun) {
          std::memset(copy, 0, sizeof copy);
          in = static_cast<const uint8_t*>(std::memcpy(copy, in, bytes));
        }
        if (WholeRows || (x >= left && x + count <= right))
          PutLiteral<FourBits>(in, x, x, x + count, left, buffer);
        else if (std::max(x, left) < std::min(x + count, right))
          PutLiteral<FourBits>(in, x, std::max(x, left), std::min(x + count, right), left, buffer);
      }
      x += count;
      spanEnd = x;
      continue;
    }
    finishRow();
    if (second == 1) return;
    if (second == 0) {
      x = 0;
      ++row;
    } else {
      // A move whose two bytes are missing still finishes its row, and ends the stream.
      if (size - position < 2) return;
      x = std::min(x + data[position], width);
      row += data[position + 1];
      position += 2;
    }
    if (row >= height) return;
    spanStart = spanEnd = x;
    visible = height - 1 - row >= top && height - 1 - row < bottom;
  }
  if (!target.dropOpenRow) finishRow();
}

}  // namespace

bool RleDecodeColors(const uint8_t* data, uint32_t size, int width, int height, bool fourBits,
                     const RleTarget& target) {
  const RECT& region = target.region;
  if (region.left >= region.right || region.top >= region.bottom) return true;
  const size_t span = static_cast<size_t>(region.right - region.left);
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(span + kOverrun));
  if (!buffer) return false;
  IndexTable32 table;
  table.Set(target.colors);
  // A region larger than the caches streams from its first row (the data may draw less of it, never more).
  const int64_t regionBytes = int64_t{region.right - region.left} * (region.bottom - region.top) * 4;
  int64_t written = regionBytes > kStreamAfterBytes ? kStreamAfterBytes + 1 : 0;
  const bool wholeRows = region.left == 0 && region.right == width;
  if (fourBits && wholeRows)
    Decode<true, true>(data, size, width, height, target, buffer, table, &written);
  else if (fourBits)
    Decode<true, false>(data, size, width, height, target, buffer, table, &written);
  else if (wholeRows)
    Decode<false, true>(data, size, width, height, target, buffer, table, &written);
  else
    Decode<false, false>(data, size, width, height, target, buffer, table, &written);
  if (written > kStreamAfterBytes) StreamStoresDone();
  std::free(buffer);
  return true;
}

}  // namespace qp

// Rows of indices turned into 32-bit pixels through a table of ready destination values: the inner loop of every
// indexed and run-length picture drawn into a 32-bit surface, so it runs as wide as the processor allows (64
// pixels a step with byte permutes where AVX-512 VBMI is there, four table reads a step elsewhere).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qp {

class IndexTable32 {
 public:
  // Takes the 256 values; index i stands for values[i].
  void Set(const uint32_t* values);

  // out[i] = values[in[i]] for i < n. With `stream`, the wide loop stores past the caches (see StreamStores).
  void Row8(const uint8_t* in, uint32_t* out, size_t n, bool stream = false) const;
  // The same for 4-bit indices, two a byte with the first in the high half: n pixels from pixel `first` (0 or
  // 1) of in[0].
  void Row4(const uint8_t* in, int first, uint32_t* out, size_t n) const;

  const uint32_t* values() const { return values_; }

 private:
  alignas(64) uint32_t values_[256] = {};
  alignas(64) uint8_t planes_[4][256] = {};  // byte k of every value, for the byte permutes
  uint64_t pairs_[256] = {};                 // 4 bits: the two pixels of each byte, the first in the low half
};

// A blit that writes more than this many bytes has its wide loops store past the caches after that: a target
// that large would not stay in them anyway, and stores that skip them need not read the lines first.
constexpr int64_t kStreamAfterBytes = int64_t{8} << 20;
// Orders the stores that went past the caches before any that follow; a blit that streamed calls it at its end.
void StreamStoresDone();

// Whether the wide loops run on this processor (the tests compare them with the plain ones).
bool IndexRowsWide();
// Turns the wide loops off or back on (for those tests); returns the previous setting.
bool SetIndexRowsWide(bool wide);

}  // namespace qp

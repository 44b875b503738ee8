/*
 * Scales a product by a divisor, widening the first factor before multiplying so that only the
 * quotient is narrowed.
 */
#include "raster/wide_math.h"

#if !defined(__SIZEOF_INT128__)
#error "the platform layer forms 128-bit products; this compiler has no 128-bit integer"
#endif

namespace qp {

int64_t MulAddDiv(int64_t a, int64_t b, int64_t add, int64_t divisor) {
  const __int128 numerator = static_cast<__int128>(a) * b + add;
  return static_cast<int64_t>(numerator / divisor);
}

}  // namespace qp

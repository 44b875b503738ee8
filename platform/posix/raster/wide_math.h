// Products of two coordinates scaled by a third. A stretch maps offsets up to 2^33 by extents up to 2^32, so a
// product can pass 64 bits even though every quotient fits; the product is formed in 128 bits.
#pragma once

#include <cstdint>

namespace qp {

// (a * b + add) / divisor rounded toward zero, exact for |a|, |b| < 2^62, |add| < 2^62 and divisor != 0, as long
// as the quotient fits in 64 bits.
int64_t MulAddDiv(int64_t a, int64_t b, int64_t add, int64_t divisor);

}  // namespace qp

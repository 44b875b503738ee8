// The wide loops take 64 indices at a time: one byte permute puts them in the order the unpacks below leave
// them, then each of the four bytes of the values is looked up in its own 256-byte plane (two 128-byte permutes
// and a blend on the index's top bit), and the planes are interleaved into pixels. Four-bit rows spread each
// byte's two indices into 16 dword indices and read a 16-entry table held in one register.
#include "raster/index_rows.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QORVEL_INDEX_ROWS_WIDE 1
#if !defined(__clang__)
// GCC 12's AVX-512 intrinsics start from a deliberately undefined vector, which it then warns about.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#endif

namespace qp {

namespace {

#ifdef QORVEL_INDEX_ROWS_WIDE
bool Vbmi() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi");
  return has;
}
std::atomic<bool> wideWanted{true};

// Where lane j, quarter m of the unpacked result must find pixel 16 m + 4 j + q.
struct Order {
  alignas(64) uint8_t bytes[64];
  Order() {
    for (int j = 0; j < 4; ++j)
      for (int m = 0; m < 4; ++m)
        for (int q = 0; q < 4; ++q) bytes[16 * j + 4 * m + q] = static_cast<uint8_t>(16 * m + 4 * j + q);
  }
};
const Order kOrder;

#define QORVEL_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// All n >= 64 pixels, 64 a step; the last step may go over pixels already done, which it writes again as they
// were. The sixteen table registers are named one by one so that they stay in registers.
template <bool Stream>
QORVEL_VBMI void Row8Vbmi(const uint8_t* in, uint32_t* out, size_t n, const uint8_t (*planes)[256]) {
  const __m512i order = _mm512_load_si512(kOrder.bytes);
#define QORVEL_PLANE(p)                                                                                   \
  const __m512i t##p##0 = _mm512_load_si512(planes[p]), t##p##1 = _mm512_load_si512(planes[p] + 64),     \
                t##p##2 = _mm512_load_si512(planes[p] + 128), t##p##3 = _mm512_load_si512(planes[p] + 192)
  QORVEL_PLANE(0);
  QORVEL_PLANE(1);
  QORVEL_PLANE(2);
  QORVEL_PLANE(3);
#undef QORVEL_PLANE
  for (size_t i = 0; i < n; i += 64) {
    // Streamed stores stop short of the last step, which goes through the caches.
    const bool streamed = Stream && i + 64 <= n;
    if (i + 64 > n) i = n - 64;
    const __m512i idx = _mm512_permutexvar_epi8(order, _mm512_loadu_si512(in + i));
    const __mmask64 high = _mm512_movepi8_mask(idx);
#define QORVEL_LOOKUP(p)                                                                                 \
  _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(t##p##0, idx, t##p##1),                         \
                         _mm512_permutex2var_epi8(t##p##2, idx, t##p##3))
    const __m512i b = QORVEL_LOOKUP(0), g = QORVEL_LOOKUP(1), r = QORVEL_LOOKUP(2), x = QORVEL_LOOKUP(3);
#undef QORVEL_LOOKUP
    const __m512i bgLow = _mm512_unpacklo_epi8(b, g), bgHigh = _mm512_unpackhi_epi8(b, g);
    const __m512i rxLow = _mm512_unpacklo_epi8(r, x), rxHigh = _mm512_unpackhi_epi8(r, x);
    const __m512i p0 = _mm512_unpacklo_epi16(bgLow, rxLow), p1 = _mm512_unpackhi_epi16(bgLow, rxLow);
    const __m512i p2 = _mm512_unpacklo_epi16(bgHigh, rxHigh), p3 = _mm512_unpackhi_epi16(bgHigh, rxHigh);
    if (streamed) {
      _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i), p0);
      _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i + 16), p1);
      _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i + 32), p2);
      _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i + 48), p3);
    } else {
      _mm512_storeu_si512(out + i, p0);
      _mm512_storeu_si512(out + i + 16, p1);
      _mm512_storeu_si512(out + i + 32, p2);
      _mm512_storeu_si512(out + i + 48, p3);
    }
  }
}

// 16 pixels a step from 8 bytes; returns the pixels done.
QORVEL_VBMI size_t Row4Avx512(const uint8_t* in, uint32_t* out, size_t n, const uint32_t* values) {
  const __m512i table = _mm512_loadu_si512(values);
  const __m128i low4 = _mm_set1_epi8(0x0F);
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i / 2));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), low4), low = _mm_and_si128(bytes, low4);
    const __m512i idx = _mm512_cvtepu8_epi32(_mm_unpacklo_epi8(high, low));
    _mm512_storeu_si512(out + i, _mm512_permutexvar_epi32(idx, table));
  }
  return i;
}
#endif

bool UseWide() {
#ifdef QORVEL_INDEX_ROWS_WIDE
  return Vbmi() && wideWanted.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

}  // namespace

bool IndexRowsWide() { return UseWide(); }

void StreamStoresDone() {
#ifdef QORVEL_INDEX_ROWS_WIDE
  _mm_sfence();
#endif
}

bool SetIndexRowsWide(bool wide) {
#ifdef QORVEL_INDEX_ROWS_WIDE
  return wideWanted.exchange(wide);
#else
  (void)wide;
  return false;
#endif
}

void IndexTable32::Set(const uint32_t* values) {
  std::memcpy(values_, values, sizeof values_);
  for (int i = 0; i < 256; ++i) {
    for (int p = 0; p < 4; ++p) planes_[p][i] = static_cast<uint8_t>(values_[i] >> (8 * p));
    pairs_[i] = values_[i >> 4] | (uint64_t{values_[i & 0x0F]} << 32);
  }
}

void IndexTable32::Row8(const uint8_t* in, uint32_t* out, size_t n, bool stream) const {
#ifdef QORVEL_INDEX_ROWS_WIDE
  if (n >= 64 && UseWide()) {
    // Streamed stores need whole 64-byte lines: the pixels before the first are done as below.
    const uintptr_t address = reinterpret_cast<uintptr_t>(out);
    if (stream && address % 4 == 0) {
      const size_t head = ((64 - address % 64) % 64) / 4;
      if (n >= head + 64) {
        for (size_t i = 0; i < head; ++i) out[i] = values_[in[i]];
        Row8Vbmi<true>(in + head, out + head, n - head, planes_);
        return;
      }
    }
    Row8Vbmi<false>(in, out, n, planes_);
    return;
  }
#else
  (void)stream;
#endif
  // Four indices from one word; plain 32-bit stores.
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t w;
    std::memcpy(&w, in + i, 4);
    out[i] = values_[w & 0xFF];
    out[i + 1] = values_[(w >> 8) & 0xFF];
    out[i + 2] = values_[(w >> 16) & 0xFF];
    out[i + 3] = values_[w >> 24];
  }
  for (; i < n; ++i) out[i] = values_[in[i]];
}

void IndexTable32::Row4(const uint8_t* in, int first, uint32_t* out, size_t n) const {
  if (first && n > 0) {
    *out++ = values_[*in++ & 0x0F];
    --n;
  }
  size_t i = 0;
#ifdef QORVEL_INDEX_ROWS_WIDE
  if (n >= 16 && UseWide()) i = Row4Avx512(in, out, n, values_);
#endif
  for (; i + 2 <= n; i += 2) std::memcpy(out + i, &pairs_[in[i / 2]], 8);
  if (i < n) out[i] = values_[in[i / 2] >> 4];
}

}  // namespace qp

// Row loops of unscaled copies into standard 32-bit surfaces: per-byte tables for 1 bit, the loops of
// index_rows.cpp for 4 and 8 bits, byte shuffles for 24 bits, a copy for 32 bits.
#include "raster/blit_rows.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif


namespace qp {

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QORVEL_BLIT_SSSE3 1
#if !defined(__clang__)
// GCC 12's AVX-512 intrinsics start from a deliberately undefined vector, which it then warns about.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
// Sixteen 24-bit pixels at a time with byte shuffles; returns how many pixels it converted. Every load stays
// inside the n pixels of the row (the last one would reach 4 bytes beyond a 16-pixel block, so 2 more pixels
// must follow it).
__attribute__((target("ssse3"))) int Convert24To32Ssse3(const uint8_t* in, uint32_t* out, int n) {
  typedef char v16 __attribute__((vector_size(16)));
  const v16 shuffle = {0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1};
  int i = 0;
  for (; i + 18 <= n; i += 16) {
    const uint8_t* p = in + 3 * i;
    for (int part = 0; part < 4; ++part) {
      v16 chunk;
      std::memcpy(&chunk, p + 12 * part, 16);
      const v16 pixels = __builtin_ia32_pshufb128(chunk, shuffle);
      std::memcpy(out + i + 4 * part, &pixels, 16);
    }
  }
  return i;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Sixteen pixels a step with one byte permute of a 64-byte load (48 bytes used), streamed where asked (the
// destination aligned to 64 bytes first); returns how many pixels it converted. Loads stay inside the row.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int Convert24To32Vbmi(const uint8_t* in, uint32_t* out, int n,
                                                                            bool stream) {
  alignas(64) static const struct Order {
    uint8_t bytes[64];
    Order() : bytes() {
      for (int k = 0; k < 64; ++k) bytes[k] = static_cast<uint8_t>(k % 4 == 3 ? 0 : (k / 4) * 3 + k % 4);
    }
  } order;
  const __m512i permute = _mm512_load_si512(order.bytes);
  const __mmask64 colour = 0x7777777777777777u;  // the top byte of each pixel is 0
  int i = 0;
  const uintptr_t address = reinterpret_cast<uintptr_t>(out);
  if (stream && address % 4 == 0) {
    for (const int head = static_cast<int>((64 - address % 64) % 64 / 4); i < head && i < n; ++i)
      out[i] = uint32_t{in[3 * i]} | (uint32_t{in[3 * i + 1]} << 8) | (uint32_t{in[3 * i + 2]} << 16);
    for (; i + 22 <= n; i += 16) {
      const __m512i bytes = _mm512_loadu_si512(in + 3 * i);
      _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i), _mm512_maskz_permutexvar_epi8(colour, permute, bytes));
    }
    return i;
  }
  for (; i + 22 <= n; i += 16) {
    const __m512i bytes = _mm512_loadu_si512(in + 3 * i);
    _mm512_storeu_si512(out + i, _mm512_maskz_permutexvar_epi8(colour, permute, bytes));
  }
  return i;
}

#endif

// A 32-bit row is a copy, through the caches even for a target larger than them: the source must be read
// anyway, and measured on the photo of bench/blit_bench (12 MB), streamed 16-byte stores made the copy half as
// slow again as memcpy, plain ones as fast.
void Row32(const uint8_t* p, uint32_t* out, int n) { std::memcpy(out, p, 4 * static_cast<size_t>(n)); }

void Row24(const uint8_t* p, uint32_t* out, int n, bool stream) {
  int i = 0;
#ifdef QORVEL_BLIT_SSSE3
  if (IndexRowsWide()) {
    i = Convert24To32Vbmi(p, out, n, stream);
    p += 3 * i;
  } else if (HasSsse3()) {
    i = Convert24To32Ssse3(p, out, n);
    p += 3 * i;
  }
#endif
  // Four pixels at a time from three little-endian words.
  for (; i + 4 <= n; i += 4, p += 12) {
    uint32_t w0, w1, w2;
    std::memcpy(&w0, p, 4);
    std::memcpy(&w1, p + 4, 4);
    std::memcpy(&w2, p + 8, 4);
    out[i] = w0 & 0xFFFFFF;
    out[i + 1] = (w0 >> 24) | ((w1 & 0xFFFF) << 8);
    out[i + 2] = (w1 >> 16) | ((w2 & 0xFF) << 16);
    out[i + 3] = w2 >> 8;
  }
  for (; i < n; ++i, p += 3) out[i] = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
}

// As Row8, leaving the pixels whose mask byte is 0; a run-length picture's mask is mostly long stretches of ones,
// which go to Row8 whole.
void Row8Masked(const uint8_t* p, uint32_t* out, int n, const IndexTable32& indexed, const uint8_t* written) {
  const uint32_t* table = indexed.values();
  constexpr uint64_t kAllWritten = 0x0101010101010101u;
  auto maskAt = [written](int i) {
    uint64_t mask;
    std::memcpy(&mask, written + i, 8);
    return mask;
  };
  int i = 0;
  while (i + 8 <= n) {
    const uint64_t mask = maskAt(i);
    if (mask == kAllWritten) {
      int end = i + 8;
      while (end + 8 <= n && maskAt(end) == kAllWritten) end += 8;
      indexed.Row8(p + i, out + i, static_cast<size_t>(end - i));
      i = end;
      continue;
    }
    if (mask != 0) {
      for (int k = i; k < i + 8; ++k) {
        if (written[k]) out[k] = table[p[k]];
      }
    }
    i += 8;
  }
  for (; i < n; ++i) {
    if (written[i]) out[i] = table[p[i]];
  }
}

void Row1(const uint8_t* p, int firstBit, uint32_t* out, int n, const uint32_t* table, const uint32_t (*octets)[8]) {
  int i = 0;
  if (firstBit) {
    for (int bit = firstBit; bit < 8 && i < n; ++bit) out[i++] = table[(*p >> (7 - bit)) & 1];
    ++p;
  }
  for (; i + 8 <= n; i += 8) std::memcpy(out + i, octets[*p++], 32);
  for (int bit = 0; i < n; ++bit) out[i++] = table[(*p >> (7 - bit)) & 1];
}

}  // namespace

bool FastRows32::Prepare(const Surface& src, const uint32_t* indexTable, bool holes) {
  bitCount_ = src.bitCount;
  holes_ = holes;
  if (holes && bitCount_ != 8) return false;
  switch (bitCount_) {
    case 32:
      return src.standard32;
    case 24:
      return true;
    case 8:
      indexed_.Set(indexTable);
      return true;
    case 4: {
      uint32_t values[256] = {};
      std::memcpy(values, indexTable, 16 * sizeof(uint32_t));
      indexed_.Set(values);
      return true;
    }
    case 1:
      std::memcpy(table_, indexTable, 2 * sizeof(uint32_t));
      for (int b = 0; b < 256; ++b) {
        for (int k = 0; k < 8; ++k) octets_[b][k] = table_[(b >> (7 - k)) & 1];
      }
      return true;
    default:
      return false;
  }
}

FastRows32::~FastRows32() {
  if (written_ > kStreamAfterBytes) StreamStoresDone();
}

void FastRows32::Row(const Surface& dst, const Surface& src, int dx, int dy, int sx, int sy, int n,
                     const uint8_t* written) const {
  uint32_t* out = reinterpret_cast<uint32_t*>(dst.At(dy, 4 * static_cast<ptrdiff_t>(dx)));
  const bool stream = written_ > kStreamAfterBytes;
  written_ += int64_t{n} * 4;
  switch (bitCount_) {
    case 32:
      Row32(src.At(sy, 4 * static_cast<ptrdiff_t>(sx)), out, n);
      break;
    case 24:
      Row24(src.At(sy, 3 * static_cast<ptrdiff_t>(sx)), out, n, stream);
      break;
    case 8:
      if (written)
        Row8Masked(src.At(sy, sx), out, n, indexed_, written);
      else
        indexed_.Row8(src.At(sy, sx), out, static_cast<size_t>(n), stream);
      break;
    case 4:
      indexed_.Row4(src.At(sy, sx / 2), sx % 2, out, static_cast<size_t>(n));
      break;
    case 1:
      Row1(src.At(sy, sx / 8), sx % 8, out, n, table_, octets_);
      break;
    default:
      break;
  }
}

}  // namespace qp

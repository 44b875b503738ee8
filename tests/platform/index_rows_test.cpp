// The loops that turn rows of indices into 32-bit pixels: the wide ones (where the processor has them) and the
// plain ones must both give table[index] for every pixel, on every length and start, and write nothing past the
// row. The unscaled blits of 8- and 4-bit pictures through FastRows32 must match the general conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/blit_rows.h"
#include "raster/index_rows.h"
#include "raster/surface.h"

namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;

// Row8 or Row4 of n pixels from `first`, with guard words after the row; fails on any wrong pixel or guard.
void CheckRow(const qp::IndexTable32& table, const std::vector<uint32_t>& values, const std::vector<uint8_t>& in,
              int bits, int first, size_t n) {
  std::vector<uint32_t> out(n + 16, kGuard);
  if (bits == 8)
    table.Row8(in.data(), out.data(), n);
  else
    table.Row4(in.data(), first, out.data(), n);
  for (size_t i = 0; i < n; ++i) {
    const size_t pixel = static_cast<size_t>(first) + i;
    const uint32_t index = bits == 8 ? in[i] : (in[pixel / 2] >> (pixel % 2 ? 0 : 4)) & 0x0F;
    ASSERT_EQ(out[i], values[index]) << bits << " bits, pixel " << i << " of " << n << " from " << first;
  }
  for (size_t i = n; i < out.size(); ++i) ASSERT_EQ(out[i], kGuard) << "written past " << n << " pixels";
}

TEST(IndexRows, EveryLengthAndStartGivesTheTableValues) {
  std::mt19937 random(31);
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide loops" : "plain loops");
    const bool before = qp::SetIndexRowsWide(wide);
    for (int trial = 0; trial < 40; ++trial) {
      std::vector<uint32_t> values(256);
      for (uint32_t& value : values) value = static_cast<uint32_t>(random());
      qp::IndexTable32 table;
      table.Set(values.data());
      for (size_t n = 0; n <= 300; n += 1 + static_cast<size_t>(n > 140) * 3) {
        std::vector<uint8_t> in(n + 1);
        for (uint8_t& byte : in) byte = static_cast<uint8_t>(random());
        CheckRow(table, values, in, 8, 0, n);
        CheckRow(table, values, in, 4, 0, n);
        if (n > 0) CheckRow(table, values, in, 4, 1, n - 1);
      }
    }
    qp::SetIndexRowsWide(before);
  }
}

// FastRows32 against the general road's conversion (readRaw, then the table for indices) over random sources,
// widths and offsets, 8, 4 and 24 bits, with and without the mask of holes at 8 bits, wide loops on and off.
TEST(IndexRows, FastRowsMatchTheGeneralConversion) {
  std::mt19937 random(57);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const bool wideBefore = qp::IndexRowsWide();
  for (int trial = 0; trial < 1200; ++trial) {
    qp::SetIndexRowsWide(trial % 2 == 0 && wideBefore);
    const int bits = trial % 3 == 0 ? 24 : pick(0, 1) ? 8 : 4;
    qp::Surface src;
    src.width = pick(1, 400);
    src.height = 3;
    src.bitCount = bits;
    src.colorCount = bits <= 8 ? 1 << bits : 0;
    ASSERT_TRUE(qp::SurfaceSetup(src, nullptr));
    const int64_t stride = qp::DibStride(src.width, bits);
    std::vector<uint8_t> memory(static_cast<size_t>(stride) * src.height);
    for (uint8_t& byte : memory) byte = static_cast<uint8_t>(random());
    qp::SurfaceAttach(src, memory.data(), pick(0, 1) != 0);

    qp::Surface dst;
    dst.width = src.width + 20;
    dst.height = 3;
    dst.bitCount = 32;
    ASSERT_TRUE(qp::SurfaceSetup(dst, nullptr));
    std::vector<uint8_t> pixels(static_cast<size_t>(dst.width) * dst.height * 4);
    for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
    const std::vector<uint8_t> before = pixels;
    qp::SurfaceAttach(dst, pixels.data(), false);

    uint32_t table[256];
    for (uint32_t& value : table) value = static_cast<uint32_t>(random());
    const bool holes = bits == 8 && pick(0, 2) == 0;
    qp::FastRows32 rows;
    ASSERT_TRUE(rows.Prepare(src, table, holes));
    const int sx = pick(0, src.width - 1), n = pick(0, src.width - sx), dx = pick(0, 20), sy = pick(0, 2);
    std::vector<uint8_t> written(static_cast<size_t>(n) + 8);
    for (size_t i = 0; i < written.size(); ++i) written[i] = pick(0, 5) ? 1 : 0;
    rows.Row(dst, src, dx, 1, sx, sy, n, holes ? written.data() : nullptr);

    std::vector<uint32_t> indices(static_cast<size_t>(n) + 1);
    src.ops->readRaw(src, sx, sy, n, indices.data());
    for (int y = 0; y < dst.height; ++y) {
      for (int x = 0; x < dst.width; ++x) {
        const size_t at = (static_cast<size_t>(y) * dst.width + x) * 4;
        uint32_t got, want;
        std::memcpy(&got, pixels.data() + at, 4);
        std::memcpy(&want, before.data() + at, 4);
        const int i = x - dx;
        if (y == 1 && i >= 0 && i < n && (!holes || written[static_cast<size_t>(i)]))
          want = bits <= 8 ? table[indices[i]] : indices[i];
        ASSERT_EQ(got, want) << bits << " bits, width " << src.width << ", from " << sx << ", " << n
                             << " pixels to " << dx << ", pixel " << x << "," << y;
      }
    }
  }
  qp::SetIndexRowsWide(wideBefore);
}

// The expected value of source pixel (sx + i, sy) in a 32-bit destination: its table value, or its colour.
uint32_t Expected(const qp::Surface& src, int x, int y, const uint32_t* table) {
  uint32_t raw;
  src.ops->readRaw(src, x, y, 1, &raw);
  return src.bitCount <= 8 ? table[raw] : raw;
}

// 24- and 8-bit rows through FastRows32, with the wide loops on and off, into a destination large enough that
// its last rows are stored past the caches; every row from a different start and of a different length.
TEST(IndexRows, LargeBlitsMatchTheGeneralConversion) {
  std::mt19937 random(91);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (const int bits : {24, 8}) {
    for (const bool wide : {true, false}) {
      SCOPED_TRACE(std::to_string(bits) + (wide ? " bits, wide loops" : " bits, plain loops"));
      const bool before = qp::SetIndexRowsWide(wide);
      qp::Surface src;
      src.width = 1500;
      src.height = 7;
      src.bitCount = bits;
      src.colorCount = bits == 8 ? 256 : 0;
      ASSERT_TRUE(qp::SurfaceSetup(src, nullptr));
      std::vector<uint8_t> memory(static_cast<size_t>(qp::DibStride(src.width, bits)) * src.height);
      for (uint8_t& byte : memory) byte = static_cast<uint8_t>(random());
      qp::SurfaceAttach(src, memory.data(), true);
      qp::Surface dst;
      dst.width = 1530;
      dst.height = 1500;  // 9 MB
      dst.bitCount = 32;
      ASSERT_TRUE(qp::SurfaceSetup(dst, nullptr));
      std::vector<uint32_t> pixels(static_cast<size_t>(dst.width) * dst.height, kGuard);
      qp::SurfaceAttach(dst, reinterpret_cast<uint8_t*>(pixels.data()), false);
      uint32_t table[256];
      for (uint32_t& value : table) value = static_cast<uint32_t>(random());
      std::vector<int> from(dst.height), length(dst.height), to(dst.height), rowOf(dst.height);
      {
        qp::FastRows32 rows;
        ASSERT_TRUE(rows.Prepare(src, table, false));
        for (int y = 0; y < dst.height; ++y) {
          from[y] = pick(0, 40);
          length[y] = pick(1200, src.width - from[y]);
          to[y] = pick(0, dst.width - length[y]);
          rowOf[y] = pick(0, src.height - 1);
          rows.Row(dst, src, to[y], y, from[y], rowOf[y], length[y], nullptr);
        }
      }
      for (int y = 0; y < dst.height; ++y) {
        for (int x = 0; x < dst.width; ++x) {
          const int i = x - to[y];
          const uint32_t want =
              i >= 0 && i < length[y] ? Expected(src, from[y] + i, rowOf[y], table) : kGuard;
          ASSERT_EQ(pixels[static_cast<size_t>(y) * dst.width + x], want) << "pixel " << x << "," << y;
        }
      }
      qp::SetIndexRowsWide(before);
    }
  }
}

}  // namespace

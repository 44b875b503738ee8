// How surfaces address their pixels: every row a drawing may touch is found by an offset from the first byte of
// the memory that backs it, inside that memory, for bottom-up and top-down rows and for decoded run-length bands
// that back only a part of their picture.
#include <gtest/gtest.h>

#include <vector>

#include "raster/dib_decode.h"
#include "raster/surface.h"

namespace {

// Offset of byte `offset` of row y from the memory's first byte, as the surface computes it.
ptrdiff_t OffsetOf(const qp::Surface& surface, int y, ptrdiff_t offset) { return surface.At(y, offset) - surface.bits; }

TEST(SurfaceAddressing, StoredRowsInBothOrders) {
  struct Case {
    const char* name;
    int bitCount;
    bool bottomUp;
  } cases[] = {{"BottomUp24", 24, true}, {"TopDown24", 24, false}, {"BottomUp1", 1, true}, {"BottomUp32", 32, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qp::Surface surface;
    surface.width = 7;
    surface.height = 5;
    surface.bitCount = c.bitCount;
    ASSERT_TRUE(qp::SurfaceSetup(surface, nullptr));
    const ptrdiff_t stride = static_cast<ptrdiff_t>(qp::DibStride(surface.width, surface.bitCount));
    std::vector<uint8_t> memory(static_cast<size_t>(stride * surface.height));
    qp::SurfaceAttach(surface, memory.data(), c.bottomUp);
    EXPECT_EQ(surface.bits, memory.data());
    for (int y = 0; y < surface.height; ++y) {
      const int stored = c.bottomUp ? surface.height - 1 - y : y;
      EXPECT_EQ(OffsetOf(surface, y, 0), stored * stride) << "row " << y;
      EXPECT_EQ(OffsetOf(surface, y, stride - 1), stored * stride + stride - 1) << "row " << y;
    }
  }
}

TEST(SurfaceAddressing, RunLengthBandBacksOnlyTheRectangleRead) {
  // A 64 x 4000 RLE8 picture of index 7 everywhere; only a 10 x 6 rectangle deep inside it is decoded.
  constexpr int kWidth = 64, kHeight = 4000;
  std::vector<uint8_t> data;
  for (int row = 0; row < kHeight; ++row) data.insert(data.end(), {64, 7, 0, 0});
  data.insert(data.end(), {0, 1});
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = kWidth;
  header->biHeight = kHeight;
  header->biPlanes = 1;
  header->biBitCount = 8;
  header->biCompression = BI_RLE8;
  header->biSizeImage = static_cast<DWORD>(data.size());
  const RECT needed{30, 3000, 40, 3006};
  qp::DecodedDib dib;
  ASSERT_TRUE(qp::DibDecode(reinterpret_cast<const BITMAPINFO*>(info.data()), data.data(), DIB_RGB_COLORS, nullptr,
                            0, true, &dib, &needed));
  const qp::Surface& surface = dib.surface;
  EXPECT_EQ(surface.bits, dib.owned);
  const ptrdiff_t bandBytes = surface.stride * (needed.bottom - needed.top);
  for (int y = needed.top; y < needed.bottom; ++y) {
    for (int x = needed.left; x < needed.right; ++x) {
      const ptrdiff_t offset = OffsetOf(surface, y, x);
      ASSERT_GE(offset, 0) << x << ", " << y;
      ASSERT_LT(offset, bandBytes) << x << ", " << y;
      EXPECT_EQ(*surface.At(y, x), 7);
      const ptrdiff_t mask = dib.writtenOrigin + static_cast<ptrdiff_t>(y) * dib.writtenStride + x;
      ASSERT_GE(mask, 0);
      ASSERT_LT(mask, dib.writtenStride * (needed.bottom - needed.top));
      EXPECT_EQ(dib.written[mask], 1);
    }
  }
  qp::DibRelease(&dib);
}

}  // namespace

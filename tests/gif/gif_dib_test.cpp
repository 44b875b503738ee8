// DIB conversion of a decoded raster: strides, channel order, padding, row order and LastGifImage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gif/gif_dib.h"
#include "gif/gif_state.h"
#include "gif_builder.h"

namespace {

TEST(GifDib, StrideRoundsThreeBytesAPixelUpToFour) {
  const int cases[][2] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {7, 24}, {65535, 196608}};
  for (const auto& c : cases) EXPECT_EQ(GifDibStride(c[0]), c[1]) << c[0];
}

TEST(GifDib, SwapPadAndFlip) {
  // 3 x 3 pixels, pixel (x, y) = (10y + x, 100 + x, 200 + y).
  std::vector<uint8_t> raster;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) raster.insert(raster.end(), {uint8_t(10 * y + x), uint8_t(100 + x), uint8_t(200 + y)});
  SwapRedBlue(raster.data(), 3, 3);
  EXPECT_EQ(raster[0], 200);
  EXPECT_EQ(raster[2], 0);
  int stride = -1;
  uint8_t* rows = PadRows(raster.data(), 3, 3, &stride);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(stride, 12);
  ASSERT_EQ(FlipRows(rows, stride, 3), 1);
  for (int stored = 0; stored < 3; ++stored) {
    const int y = 2 - stored;  // bottom row first
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = rows + stored * stride + 3 * x;
      EXPECT_EQ(p[0], 200 + y);
      EXPECT_EQ(p[1], 100 + x);
      EXPECT_EQ(p[2], 10 * y + x);
    }
  }
  free(rows);
}

TEST(GifDib, FlipReversesWholeRowsForEveryHeight) {
  for (int height : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(height);
    std::vector<uint8_t> rows(size_t(8 * height));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = uint8_t(i);
    ASSERT_EQ(FlipRows(rows.data(), 8, height), 1);
    for (int r = 0; r < height; ++r)
      for (int b = 0; b < 8; ++b) EXPECT_EQ(rows[size_t(8 * r + b)], uint8_t(8 * (height - 1 - r) + b));
  }
}

TEST(LoadGifDib, TwoByTwoBecomesBottomUpBgrRows) {
  const Bytes file = GifBuilder()
                         .Header()
                         .Screen(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF})
                         .Image(2, 2, {0, 1, 2, 3}, 2)
                         .Trailer()
                         .bytes;
  const char* path = "gif_dib_test_2x2.gif";
  FILE* out = fopen(path, "wb");
  ASSERT_NE(out, nullptr);
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);
  uint8_t* rows = LoadGifDib(path);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(LastGifImage.width, 2);
  EXPECT_EQ(LastGifImage.height, 2);
  EXPECT_EQ(LastGifImage.stride, 8);
  // Blue, white; then red, green (each followed by 2 pad bytes).
  EXPECT_EQ(std::vector<uint8_t>(rows, rows + 6), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(rows + 8, rows + 14), (std::vector<uint8_t>{0, 0, 0xFF, 0, 0xFF, 0}));
  free(rows);

  // A failed decode leaves LastGifImage as it was.
  EXPECT_EQ(LoadGifDib("no such file.gif"), nullptr);
  EXPECT_EQ(LastGifImage.width, 2);
  EXPECT_EQ(LastGifImage.stride, 8);
  remove(path);
}

}  // namespace

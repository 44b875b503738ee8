// DIB conversion of a decoded raster: strides, channel order, padding, row order and the image size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "gif/gif_dib.h"
#include "gif_dib_reference.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"
#include "gif_builder.h"
#include "support/files.h"

namespace {

const Palette kFourColors = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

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
  const TempFile path("2x2.gif", file);
  GifImageSize image{};
  uint8_t* rows = LoadGifDib(path.path(), &image);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.stride, 8);
  // Blue, white; then red, green (each followed by 2 pad bytes).
  EXPECT_EQ(std::vector<uint8_t>(rows, rows + 6), (std::vector<uint8_t>{0xFF, 0, 0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(rows + 8, rows + 14), (std::vector<uint8_t>{0, 0, 0xFF, 0, 0xFF, 0}));
  free(rows);

  // A failed decode leaves the size as it was.
  EXPECT_EQ(LoadGifDib("no such file.gif", &image), nullptr);
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.stride, 8);
}

// What a road leaves behind: its DIB rows (pixel bytes only; the pad bytes carry nothing), the size it gives
// them and the global colour table that later calls see.
struct RoadResult {
  bool drawn = false;
  Bytes rows;
  GifImageSize image{};
  GifColorTable globalTable{};
};

// Takes the rows and releases them.
RoadResult Snapshot(uint8_t* rows, const GifImageSize& image, void (*release)(uint8_t*)) {
  RoadResult result;
  result.drawn = rows != nullptr;
  result.image = image;
  EXPECT_TRUE(TakeGlobalColorTable(&result.globalTable));
  if (rows) {
    const size_t rowBytes = 3 * size_t(image.width);
    for (int y = 0; y < image.height; ++y) {
      const uint8_t* row = rows + size_t(y) * size_t(image.stride);
      result.rows.insert(result.rows.end(), row, row + rowBytes);
    }
  }
  release(rows);
  return result;
}

// Puts back the global colour table as it stood before a road ran, before the other road runs.
void RestoreGlobalTable(const GifColorTable& table) {
  GifGlobalEntries all;
  all.table = table;
  all.count = 256;
  GiveBackGlobalColorTable(all);
}

// Returns whether the picture was drawn. Each test names its own file: CTest runs the tests side by side.
bool ExpectSameRoads(const char* name, const Bytes& bytes) {
  const TempFile file(name, bytes);
  const char* path = file.path();
  GifColorTable before;
  EXPECT_TRUE(TakeGlobalColorTable(&before));
  GifImageSize separateSize{-1, -1, -1};
  uint8_t* separate = LoadGifDib(path, &separateSize);
  const RoadResult expected = Snapshot(separate, separateSize, [](uint8_t* rows) { free(rows); });
  RestoreGlobalTable(before);
  GifImageSize fusedSize{-1, -1, -1};
  uint8_t* fusedRows = DecodeGifDibRows(path, &fusedSize);
  const RoadResult fused = Snapshot(fusedRows, fusedSize, ReleaseGifDibRows);
  EXPECT_EQ(fused.drawn, expected.drawn);
  EXPECT_EQ(fused.image.width, expected.image.width);
  EXPECT_EQ(fused.image.height, expected.image.height);
  EXPECT_EQ(fused.image.stride, expected.image.stride);
  EXPECT_EQ(memcmp(&fused.globalTable, &expected.globalTable, sizeof(GifColorTable)), 0);
  EXPECT_TRUE(fused.rows == expected.rows) << "DIB rows differ";
  return expected.drawn;
}

Palette RandomPalette(std::mt19937& random, size_t count) {
  Palette palette(count);
  for (uint32_t& color : palette) color = random() & 0xFFFFFF;
  return palette;
}

// A GIF of random size, tables, row order and content, valid or cut short; damaged now and then.
Bytes RandomGif(std::mt19937& random) {
  const int width = 1 + int(random() % 90);
  const int height = 1 + int(random() % 70);
  const int minCodeSize = 2 + int(random() % 7);
  const uint32_t colors = 1u << minCodeSize;
  Bytes indices(size_t(width) * size_t(height));
  int run = 0, value = 0;
  const uint32_t longestRun = random() % 2 ? 3 : 300;
  for (uint8_t& v : indices) {
    if (run-- <= 0) {
      run = int(random() % longestRun);
      value = int(random() % colors);
    }
    v = uint8_t(value);
  }
  GifBuilder gif;
  gif.Header(random() % 2 ? "89a" : "87a");
  gif.Screen(width + int(random() % 5), height, random() % 4 ? RandomPalette(random, colors) : Palette{});
  if (random() % 3 == 0) gif.Extension(0xF9, {{4, 0, 0, 7}});
  const bool local = random() % 3 == 0;
  gif.Descriptor(0, 0, width, height, random() % 3 == 0, local ? RandomPalette(random, colors) : Palette{});
  Bytes packed = LzwEncode(indices, minCodeSize, {.clearWhenFull = random() % 2 == 0, .endCode = random() % 4 != 0});
  if (random() % 4 == 0) packed.resize(random() % (packed.size() + 1));
  gif.Data(minCodeSize, packed, 1 + random() % 255, random() % 5 != 0);
  gif.Trailer();
  // Damage: flipped bytes anywhere, or a file cut short.
  if (random() % 3 == 0) {
    const int flips = 1 + int(random() % 8);
    for (int i = 0; i < flips; ++i) gif.bytes[random() % gif.bytes.size()] ^= uint8_t(1 + random() % 255);
  }
  if (random() % 8 == 0) gif.bytes.resize(random() % gif.bytes.size());
  return gif.bytes;
}

// The drawing road makes its rows in one block of its own; the separate steps must agree with it on every input.
TEST(DecodeGifDibRows, SameRowsAndTableAsLoadGifDib) {
  std::mt19937 random(99);
  int drawn = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    drawn += ExpectSameRoads("gif_dib_test_random.gif", RandomGif(random));
    if (HasFailure()) break;
  }
  EXPECT_GT(drawn, 250) << "too few inputs were pictures";
}

TEST(DecodeGifDibRows, RowsOfEveryPadding) {
  for (int width : {40, 7, 40, 1, 64, 6}) {
    SCOPED_TRACE(width);
    std::mt19937 random{uint32_t(width)};
    Bytes indices(size_t(width) * 9);
    for (uint8_t& v : indices) v = uint8_t(random() % 4);
    EXPECT_TRUE(ExpectSameRoads(
        "gif_dib_test_sizes.gif",
        GifBuilder().Header().Screen(width, 9, kFourColors).Image(width, 9, indices, 2).Trailer().bytes));
  }
}

}  // namespace

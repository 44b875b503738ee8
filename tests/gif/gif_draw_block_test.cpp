// The kept block of the GIF drawings: one at a time to each call, the larger of two kept, none above the limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gif/gif_draw_block.h"

namespace {

TEST(GifDrawBlock, OneCallAtATimeTheLargerKeptNothingAboveTheLimit) {
  ReleaseKeptGifDrawBlock();
  uint8_t* small = TakeGifDrawBlock(1000);
  uint8_t* large = TakeGifDrawBlock(100000);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 8, 0u);
  memset(small, 1, 1000);
  memset(large, 2, 100000);
  GiveBackGifDrawBlock(small);
  GiveBackGifDrawBlock(large);  // kept in place of the smaller one
  uint8_t* again = TakeGifDrawBlock(50000);
  EXPECT_EQ(again, large);
  uint8_t* meanwhile = TakeGifDrawBlock(50000);  // the kept one is taken: a block of its own
  ASSERT_NE(meanwhile, nullptr);
  EXPECT_NE(meanwhile, again);
  GiveBackGifDrawBlock(meanwhile);
  GiveBackGifDrawBlock(again);
  EXPECT_EQ(TakeGifDrawBlock(100000), large);
  GiveBackGifDrawBlock(large);

  // A block above the limit is not kept, though larger than the kept one: that one stays.
  uint8_t* huge = TakeGifDrawBlock(kKeptGifBlockBytes + 1);
  ASSERT_NE(huge, nullptr);
  GiveBackGifDrawBlock(huge);
  EXPECT_EQ(TakeGifDrawBlock(1), large);
  GiveBackGifDrawBlock(large);
  GiveBackGifDrawBlock(nullptr);
  ReleaseKeptGifDrawBlock();
}

}  // namespace

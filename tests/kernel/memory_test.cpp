// Global, local and process-heap blocks: moveable handles and their locks, fixed pointers, zero-filling, and
// sizes no heap can give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kernel_files.h"
#include "support/live_counts.h"

namespace {

bool AllZero(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The sequence the BMP drawing exports follow: allocate moveable, lock, use, then unlock and free through the
// handle that GlobalHandle gives for the pointer.
TEST(GlobalMemory, MoveableBlockThroughLockAndGlobalHandle) {
  const LiveCounts before = TakeLiveCounts();
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 1000);
  ASSERT_NE(handle, nullptr);
  auto* data = static_cast<uint8_t*>(GlobalLock(handle));
  ASSERT_NE(data, nullptr);
  std::memset(data, 0x5A, 1000);
  EXPECT_EQ(GlobalHandle(data), handle);
  EXPECT_EQ(GlobalHandle(data + 1), nullptr) << "only the start of a block names it";
  EXPECT_FALSE(GlobalUnlock(GlobalHandle(data))) << "the only lock is undone";
  EXPECT_EQ(GlobalFree(GlobalHandle(data)), nullptr);
  ExpectSameLiveCounts(before);
}

TEST(GlobalMemory, LocksNestAndKeepTheirPointer) {
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 64);
  ASSERT_NE(handle, nullptr);
  void* first = GlobalLock(handle);
  ASSERT_NE(first, nullptr);
  static_cast<uint8_t*>(first)[63] = 0x77;
  void* second = GlobalLock(handle);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(GlobalUnlock(handle)) << "one lock is still held";
  EXPECT_FALSE(GlobalUnlock(handle)) << "no lock is held any more";
  void* again = GlobalLock(handle);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(again)[63], 0x77) << "the contents survive unlocking";
  GlobalUnlock(handle);
  EXPECT_EQ(GlobalFree(handle), nullptr);
}

TEST(GlobalMemory, FixedBlockIsItsOwnHandle) {
  const LiveCounts before = TakeLiveCounts();
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 32);
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, 32);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_EQ(GlobalHandle(block), block);
  EXPECT_TRUE(GlobalUnlock(block)) << "a fixed block has no lock count to run out";
  EXPECT_EQ(GlobalFree(block), nullptr);
  ExpectSameLiveCounts(before);
}

TEST(GlobalMemory, ZeroInitFillsWithZeros) {
  struct Case {
    const char* what;
    UINT flags;
  } const cases[] = {{"fixed", GMEM_FIXED | GMEM_ZEROINIT}, {"moveable", GHND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL handle = GlobalAlloc(c.flags, 65536);
    ASSERT_NE(handle, nullptr);
    void* data = GlobalLock(handle);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(AllZero(data, 65536));
    GlobalUnlock(handle);
    EXPECT_EQ(GlobalFree(handle), nullptr);
  }
}

// Blocks of picture size, one after another as drawings take them: each is whole and writable to its last
// byte, and a zero-filled one is zero even where the block freed before it was written.
TEST(GlobalMemory, LargeBlocksOneAfterAnother) {
  struct Case {
    size_t bytes;
    UINT flags;
  } const cases[] = {{size_t(36) << 20, GMEM_MOVEABLE}, {size_t(36) << 20, GHND},
                     {(size_t(12) << 20) + 1234, GMEM_MOVEABLE}, {size_t(40) << 20, GMEM_FIXED | GMEM_ZEROINIT},
                     {size_t(5) << 20, GHND}, {size_t(80) << 20, GHND}, {size_t(80) << 20, GHND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    HGLOBAL handle = GlobalAlloc(c.flags, c.bytes);
    ASSERT_NE(handle, nullptr);
    auto* data = static_cast<uint8_t*>(GlobalLock(handle));
    ASSERT_NE(data, nullptr);
    if (c.flags & GMEM_ZEROINIT) {
      EXPECT_TRUE(AllZero(data, c.bytes));
    }
    memset(data, 0xA5, c.bytes);
    EXPECT_EQ(data[c.bytes - 1], 0xA5);
    GlobalUnlock(handle);
    EXPECT_EQ(GlobalFree(handle), nullptr);
  }
}

// A moveable block of no bytes is a handle with nothing to lock.
TEST(GlobalMemory, EmptyMoveableBlockHasNoData) {
  const LiveCounts before = TakeLiveCounts();
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(GlobalLock(handle), nullptr);
  EXPECT_EQ(GlobalFree(handle), nullptr);
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 0);
  EXPECT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  ExpectSameLiveCounts(before);
}

TEST(Memory, NullIsFreedAsNothing) {
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, nullptr));
}

TEST(LocalMemory, ZeroInitBlockIsZeroAndFreed) {
  const LiveCounts before = TakeLiveCounts();
  for (UINT flags : {UINT{LMEM_ZEROINIT}, UINT{LPTR}}) {
    HLOCAL block = LocalAlloc(flags, 4 + 256 * 4);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(AllZero(block, 4 + 256 * 4));
    EXPECT_EQ(LocalFree(block), nullptr);
  }
  ExpectSameLiveCounts(before);
}

TEST(HeapMemory, ZeroMemoryFlagAndFree) {
  const LiveCounts before = TakeLiveCounts();
  HANDLE heap = GetProcessHeap();
  ASSERT_NE(heap, nullptr);
  void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, 5000);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllZero(block, 5000));
  void* plain = HeapAlloc(heap, 0, 16);
  ASSERT_NE(plain, nullptr);
  std::memset(plain, 0xFF, 16);
  EXPECT_TRUE(HeapFree(heap, 0, plain));
  EXPECT_TRUE(HeapFree(heap, 0, block));
  ExpectSameLiveCounts(before);
}

// Sizes taken from damaged files can be absurd; every heap answers them with null.
TEST(Memory, SizesNoHeapCanGiveFailCleanly) {
  const LiveCounts before = TakeLiveCounts();
  for (SIZE_T size : {SIZE_T(-1), SIZE_T(-1) - 15, SIZE_T(-1) / 2 + 1}) {
    SCOPED_TRACE(::testing::Message() << "size " << size);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size), nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_ZEROINIT, size), nullptr);
    EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, size), nullptr);
  }
  ExpectSameLiveCounts(before);
}

}  // namespace

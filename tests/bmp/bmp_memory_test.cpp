// BMP file images in memory: refusals, measuring from the first 26 bytes, and drawing from any alignment without
// touching the caller's bytes.
#include <cstring>

#include <gtest/gtest.h>

#include "bmp/bmp_drawing.h"
#include "support/live_counts.h"

namespace {

constexpr int kKept = -12345;

TEST(BmpMemoryTest, NullImageIsRefused) {
  Canvas canvas(4, 4, kBackground);
  EXPECT_EQ(QBMP_DrawMemFile(canvas.dc(), nullptr, 0, 0, 1, 0, 1, 0), 0);
  int width = kKept, height = kKept;
  EXPECT_EQ(QBMP_GetMemFileInfo(nullptr, &width, &height), 0);
  EXPECT_EQ(width, kKept);
  EXPECT_EQ(height, kKept);
}

TEST(BmpMemoryTest, AnythingButBmIsRefused) {
  const BmpPicture picture = MakeRgbPicture("mem", 24, 3, 3);
  for (const char* signature : {"bm", "MB", "Bm", "bM", "GI", "\0\0"}) {
    SCOPED_TRACE(signature);
    std::vector<uint8_t> bytes = picture.bytes;
    bytes[0] = static_cast<uint8_t>(signature[0]);
    bytes[1] = static_cast<uint8_t>(signature[1]);
    Canvas canvas(5, 5, kBackground);
    EXPECT_EQ(QBMP_DrawMemFile(canvas.dc(), bytes.data(), 1, 1, 1, 0, 1, 0), 0);
    ExpectPixels(canvas, 0, 0, std::vector<std::string>(5, "....."), {{'.', kBackground}});
    int width = kKept, height = kKept;
    EXPECT_EQ(QBMP_GetMemFileInfo(bytes.data(), &width, &height), 0);
    EXPECT_EQ(width, kKept);
    EXPECT_EQ(height, kKept);
  }
}

// Only bytes 0, 1 and 14 to 25 are read (biSize, which says the form of the header, and the size fields): an
// image of 26 bytes is measured, a top-down one reports its height as stored, and the 12-byte header's 16-bit
// fields are read as such.
TEST(BmpMemoryTest, TwentySixBytesAreEnoughToMeasure) {
  const uint8_t info[26] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            40, 0, 0, 0,                   // biSize
                            100, 0, 0, 0,                  // biWidth 100
                            0xC4, 0xFF, 0xFF, 0xFF};       // biHeight -60
  const uint8_t core[26] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            12, 0, 0, 0,                   // bcSize
                            100, 0, 0xC4, 0xFF,            // bcWidth 100, bcHeight 65476 (unsigned)
                            1, 0, 24, 0};
  for (const uint8_t* image : {info, core}) {
    const std::vector<uint8_t> exact(image, image + 26);  // on the heap, so a read past it is caught
    int width = kKept, height = kKept;
    EXPECT_EQ(QBMP_GetMemFileInfo(exact.data(), &width, &height), 1);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, image == info ? -60 : 65476);
  }
}

// The caller's image may lie at any address; the 32-bit fields are read wherever they fall, and the image is
// left as it was.
TEST(BmpMemoryTest, OddAddressesDrawTheSameAndTheImageStaysUnchanged) {
  const BmpPicture picture = MakeIndexedPicture("mem8", 8, 5, 3, 256, 0, [](int x, int s) { return x * 40 + s; });
  for (size_t offset = 0; offset < 4; ++offset) {
    SCOPED_TRACE(offset);
    std::vector<uint8_t> buffer(offset + picture.bytes.size());
    std::memcpy(buffer.data() + offset, picture.bytes.data(), picture.bytes.size());
    const std::vector<uint8_t> copy = buffer;
    Canvas canvas(7, 5, kBackground);
    EXPECT_EQ(QBMP_DrawMemFile(canvas.dc(), buffer.data() + offset, 1, 1, 1, 0, 1, 0), 1);
    ExpectCanvasShows(canvas, picture, {1, 1, 0, 0, 5, 3});
    int width = kKept, height = kKept;
    EXPECT_EQ(QBMP_GetMemFileInfo(buffer.data() + offset, &width, &height), 1);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(buffer, copy);
  }
}

// No file, no allocation: drawing a memory image acquires nothing at all.
TEST(BmpMemoryTest, DrawingAcquiresNothing) {
  const BmpPicture picture = MakeRgbPicture("mem24", 24, 4, 4);
  Canvas canvas(6, 6, kBackground);
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(QBMP_DrawMemFile(canvas.dc(), picture.bytes.data(), 1, 1, 1, 0, 1, 0), 1);
  ExpectSameLiveCounts(before);
}

}  // namespace

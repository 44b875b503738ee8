// QDIB_MergeDraw whose base is a tiny run-length resource claiming rows far wider than any bitmap GDI makes for
// a 32-bit target: refused at once, with nothing drawn and nothing left behind, instead of a gigabyte decoded.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "pe_builder.h"
#include "support/canvas.h"
#include "support/files.h"
#include "support/live_counts.h"

namespace {

// BITMAPINFOHEADER of an 8-bit run-length picture of 134217727 x 2 with one colour, then its data: end of line,
// end of picture.
std::vector<uint8_t> HugeRunLengthBitmap() {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 134217727;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RLE8;
  header.biSizeImage = 4;
  header.biClrUsed = 1;
  std::vector<uint8_t> bytes(sizeof header + 4 + 4);
  std::memcpy(bytes.data(), &header, sizeof header);
  const uint8_t rest[8] = {0x00, 0xFF, 0x00, 0, /* data */ 0, 1, 0, 0};
  std::memcpy(bytes.data() + sizeof header, rest, sizeof rest);
  return bytes;
}

TEST(QDIB_MergeDraw, BaseClaimingHugeRowsIsRefused) {
  for (bool pe32Plus : {false, true}) {
    SCOPED_TRACE(pe32Plus ? "PE32+" : "PE32");
    const TempFile module(pe32Plus ? "huge-base-64.dll" : "huge-base-32.dll",
                          BuildPe(pe32Plus, {{{2, ""}, {1, ""}, 0x409, HugeRunLengthBitmap()}}));
    HMODULE loaded = LoadLibraryExA(module.path(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(loaded, nullptr);
    {
      Canvas canvas(4, 2, RGB(0x12, 0x34, 0x56));
      const LiveCounts before = TakeLiveCounts();
      EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), loaded, 1, 0, 0, 2, 0, 0, nullptr), 0);
      ExpectSameLiveCounts(before);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.Pixel(x, y), RGB(0x12, 0x34, 0x56)) << x << "," << y;
    }
    EXPECT_TRUE(FreeLibrary(loaded));
  }
}

}  // namespace

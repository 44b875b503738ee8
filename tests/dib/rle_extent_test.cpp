// The walk over run-length records that says which rows they finish and whether the bitmap's end was seen:
// records cut short by the bytes given, and every way a stream can end.
#include <vector>

#include <gtest/gtest.h>

#include "bmp/rle_extent.h"

namespace {

TEST(RunLengthExtent, RowsFinishedAndTheEndOfBitmap) {
  struct Case {
    const char* name;
    std::vector<uint8_t> rows;
    bool fourBit;
    uint64_t rowCount;
    uint64_t finished;
    uint64_t reached;
    bool endOfBitmap;
  };
  const Case cases[] = {
      {"every row ended: the walk stops before the end record", {8, 1, 0, 0, 8, 2, 0, 0, 0, 1}, false, 2, 2, 2, false},
      {"the end in the first row", {8, 1, 0, 1}, false, 4, 4, 1, true},
      {"the end after two of four rows", {8, 1, 0, 0, 8, 1, 0, 0, 0, 1}, false, 4, 4, 3, true},
      {"two rows, then the bytes run out", {8, 1, 0, 0, 8, 1, 0, 0}, false, 4, 2, 3, false},
      {"an odd byte left over", {8, 1, 0, 0, 8}, false, 4, 1, 2, false},
      {"a delta moves down three rows", {0, 2, 0, 3, 0, 1}, false, 8, 8, 4, true},
      {"a delta cut short moves nothing", {0, 0, 0, 2, 0}, false, 8, 1, 2, false},
      // A literal run of 3 pixels takes 4 bytes in RLE8 (padded to a word), 2 in RLE4.
      {"RLE8 literal padded to a word", {0, 3, 1, 2, 3, 0, 0, 0, 0, 1}, false, 2, 2, 2, true},
      {"RLE4 literal of 3 pixels", {0, 3, 0x12, 0x30, 0, 0, 0, 1}, true, 2, 2, 2, true},
      // The literal claims more bytes than there are: the walk stops at the end, reading nothing past it.
      {"a literal longer than the bytes", {0, 200, 1, 2}, false, 2, 0, 1, false},
      {"all rows finished before the end record", {8, 1, 0, 0, 8, 1, 0, 0}, false, 2, 2, 2, false},
      {"no bytes at all", {}, false, 3, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An exact allocation: a read past the records is one past the block, which the sanitizers see.
    std::vector<uint8_t> exact(c.rows);
    const RunLengthExtent extent = WalkRunLength(exact.data(), exact.size(), c.fourBit, c.rowCount);
    EXPECT_EQ(extent.rowsFinished, c.finished);
    EXPECT_EQ(extent.rowReached, c.reached);
    EXPECT_EQ(extent.endOfBitmap, c.endOfBitmap);
  }
}

}  // namespace

// The bounded byte cursor: fields read little-endian at any offset, and every read that would pass the end
// refused without moving the cursor or touching the out-value.
#include <gtest/gtest.h>

#include <cstdint>

#include "dib/byte_cursor.h"

namespace {

// Checks the cursor against seven bytes that each hold their position plus one, so a value read
// shows which bytes it came from and in which order. ReadField brings the three readers under one
// call, letting a single table of offsets and widths drive them. The offsets tried lie at the last
// fit, one byte beyond it, past the end and just below 2^64.
const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
constexpr uint32_t kUntouched = 0xEEEEEEEE;

// Reads a field of 1, 2 or 4 bytes into an out-value filled with 0xEE bytes beforehand.
bool ReadField(ByteCursor* cursor, int width, uint32_t* value) {
  bool read = false;
  if (width == 1) {
    uint8_t field = uint8_t(kUntouched);
    read = ReadU8(cursor, &field);
    *value = field;
  } else if (width == 2) {
    uint16_t field = uint16_t(kUntouched);
    read = ReadLe16(cursor, &field);
    *value = field;
  } else {
    uint32_t field = kUntouched;
    read = ReadLe32(cursor, &field);
    *value = field;
  }
  return read;
}

TEST(ByteCursor, ReadsLittleEndianFieldsInTurn) {
  ByteCursor cursor = CursorOver(kBytes, sizeof kBytes);
  uint8_t byte = 0;
  uint16_t half = 0;
  uint32_t word = 0;
  ASSERT_TRUE(ReadU8(&cursor, &byte));
  ASSERT_TRUE(ReadLe16(&cursor, &half));
  ASSERT_TRUE(ReadLe32(&cursor, &word));
  EXPECT_EQ(byte, 0x01);
  EXPECT_EQ(half, 0x0302);
  EXPECT_EQ(word, 0x07060504u);
  EXPECT_EQ(cursor.offset, sizeof kBytes);
  EXPECT_FALSE(ReadU8(&cursor, &byte));
}

TEST(ByteCursor, ReadsPastTheEndFailAndLeaveEverythingAsItWas) {
  struct Case {
    uint64_t offset;  // where the read starts
    int width;        // 1, 2 or 4 bytes
    bool fits;
  };
  // Offset 7 is the end: a cursor may stand there but read nothing. The last two offsets would
  // wrap if the width were added to them: 2^64 - 2 plus 2 is 0, which looks in range.
  const Case cases[] = {{6, 1, true},  {7, 1, false}, {5, 2, true},  {6, 2, false}, {3, 4, true},
                        {4, 4, false}, {7, 4, false}, {8, 2, false}, {~uint64_t{0}, 4, false},
                        {~uint64_t{0} - 1, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " bytes at " << c.offset);
    ByteCursor cursor = CursorOver(kBytes, sizeof kBytes);
    const bool placed = CursorSeek(&cursor, c.offset);
    EXPECT_EQ(placed, c.offset <= sizeof kBytes);
    if (!placed) {
      // A refused seek leaves the new cursor at 0, so the bad offset goes to ReadLe32At instead,
      // which takes it directly.
      EXPECT_EQ(cursor.offset, 0u);
      uint32_t out = 0xDEADBEEF;
      EXPECT_FALSE(ReadLe32At(kBytes, sizeof kBytes, c.offset, &out));
      EXPECT_EQ(out, 0xDEADBEEFu);
      continue;
    }
    const uint64_t before = cursor.offset;
    uint32_t value = 0;
    const bool read = ReadField(&cursor, c.width, &value);
    if (!read) {
      // The marker cut to the field's width: for 1 byte, 0xEEEEEEEE >> 24 = 0xEE.
      EXPECT_EQ(value, kUntouched >> (32 - 8 * c.width));
    }
    EXPECT_EQ(read, c.fits);
    EXPECT_EQ(cursor.offset, read ? before + uint64_t(c.width) : before);
  }
}

TEST(ByteCursor, SkipStopsAtTheEnd) {
  ByteCursor cursor = CursorOver(kBytes, sizeof kBytes);
  EXPECT_TRUE(CursorSkip(&cursor, 7));
  EXPECT_FALSE(CursorSkip(&cursor, 1));
  EXPECT_EQ(cursor.offset, 7u);
  ByteCursor other = CursorOver(kBytes, sizeof kBytes);
  ASSERT_TRUE(CursorSkip(&other, 3));
  // Added to 3, this count would wrap to 2 and move the cursor backwards.
  EXPECT_FALSE(CursorSkip(&other, ~uint64_t{0}));
  EXPECT_EQ(other.offset, 3u);
}

}  // namespace

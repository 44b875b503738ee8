// The sub-block reader, the LZW code reader and the one-index-at-a-time decoder, on hand-made image data.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gif/gif_state.h"
#include "gif/lzw.h"
#include "gif_builder.h"

namespace {

// Runs LzwNextIndex over image data (sub-blocks after the minimum code size byte) until a negative result or
// limit values.
std::vector<int> DecodeValues(const Bytes& subBlocks, int minCodeSize, size_t limit = 64) {
  GifStream stream;
  LzwDecoderState lzw{};
  OpenGifMemoryStream(&stream, subBlocks.data(), subBlocks.size());
  EXPECT_EQ(LzwStart(&stream, &lzw, minCodeSize), 0);
  std::vector<int> values;
  while (values.size() < limit) {
    values.push_back(LzwNextIndex(&stream, &lzw));
    if (values.back() < 0) break;
  }
  return values;
}

struct VectorCase {
  const char* name;
  int minCodeSize;
  Bytes subBlocks;
  std::vector<int> expected;
};

TEST(LzwNextIndex, DecodesHandMadeVectors) {
  const VectorCase cases[] = {
      // Codes 4 (clear), 1, 6 (not yet defined: 1 1), 6, then 4-bit 2 and the end code 5.
      {"clear, literal, string not yet defined, widening", 2, {3, 0x8C, 0x2D, 0x05, 0}, {1, 1, 1, 1, 1, 2, -2}},
      // 3-bit codes 6, 1, 6: a first code comes back unchanged; 1 defines entry 6 with prefix 6 itself.
      {"first code not defined, then a self-reference", 2, {2, 0x8E, 0x01, 0}, {6, 1, -1}},
      {"two clear codes in a row yield nothing",
       2,
       SubBlocks(PackCodes({{4, 3}, {1, 3}, {4, 3}, {4, 3}, {2, 3}, {5, 3}})),
       {1, 2, -2}},
      {"first code equal to the end code is a value", 2, SubBlocks(PackCodes({{5, 3}, {1, 3}, {5, 3}})), {5, 1, -2}},
      // 7 (undefined) first; 6 defines entry 6 = (7, 0); 1 defines 7 = (6, 1): a cycle 6 -> 7 -> 6 that the
      // self-reference test does not catch; 6 then overflows the stack.
      {"prefix cycle stops at the stack's size",
       2,
       SubBlocks(PackCodes({{7, 3}, {6, 3}, {1, 3}, {6, 4}})),
       {7, 0, 0, 7, 1, kLzwStackOverflow}},
      {"minimum code size 0: 1-bit codes", 0, SubBlocks(PackCodes({{1, 1}, {0, 1}, {0, 1}, {2, 2}})), {0, 0, -2}},
      {"no data at all: index 0 on and on", 2, {0}, {0, 0, 0, 0}},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeValues(c.subBlocks, c.minCodeSize, c.expected.size()), c.expected);
  }
}

TEST(LzwNextIndex, EndCodeLeavesTheStreamAfterTheTerminator) {
  struct Case {
    const char* name;
    Bytes data;
    std::vector<int> expected;
  } cases[] = {
      // The end code ends on the last bit of the data: its own fill reads the terminator.
      {"end code on the last bit", SubBlocks(PackCodes({{4, 3}, {1, 3}, {1, 3}, {1, 3}, {5, 4}})), {1, 1, 1, -2}},
      // Spare bits after the end code: the decoder reads the terminator itself.
      {"spare bits after the end code", {3, 0x8C, 0x2D, 0x05, 0}, {1, 1, 1, 1, 1, 2, -2}},
      // An end code in the middle of one-byte sub-blocks: the rest is skipped up to the terminator.
      {"end code before more sub-blocks", SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}, {2, 3}, {2, 3}, {2, 3}}), 1),
       {1, -2}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.data.insert(c.data.end(), {1, 0x77, 0});  // a following sub-block run that must stay unread
    GifStream stream;
    LzwDecoderState lzw{};
    OpenGifMemoryStream(&stream, c.data.data(), c.data.size());
    LzwStart(&stream, &lzw, 2);
    std::vector<int> values;
    for (int v = 0; v >= 0;) values.push_back(v = LzwNextIndex(&stream, &lzw));
    EXPECT_EQ(values, c.expected);
    EXPECT_EQ(lzw.emptySubBlockSeen, 1);
    EXPECT_EQ(stream.end - stream.next, 3);
  }
}

TEST(LzwReadCode, CutsCodesAcrossBytesLeastSignificantBitFirst) {
  const Bytes data = {2, 0x8C, 0x2D, 0};
  GifStream stream;
  LzwDecoderState lzw{};
  OpenGifMemoryStream(&stream, data.data(), data.size());
  LzwStart(&stream, &lzw, 2);
  std::vector<int> codes;
  for (int i = 0; i < 5; ++i) codes.push_back(LzwReadCode(&stream, &lzw, 3));
  EXPECT_EQ(codes, (std::vector<int>{4, 1, 6, 6, 2}));
}

TEST(LzwReadCode, WideCodesSpanOneByteSubBlocks) {
  // 12-bit codes over one-byte sub-blocks: each code needs two fills.
  const std::vector<std::pair<int, int>> codes = {{0xABC, 12}, {0x123, 12}, {0xFED, 12}, {0x001, 12}};
  const Bytes data = SubBlocks(PackCodes(codes), 1);
  GifStream stream;
  LzwDecoderState lzw{};
  OpenGifMemoryStream(&stream, data.data(), data.size());
  LzwStart(&stream, &lzw, 2);
  for (const auto& [code, width] : codes) EXPECT_EQ(LzwReadCode(&stream, &lzw, width), code);
}

TEST(LzwReadCode, BitsPastTheEndReadAsZero) {
  // Leave 0xFF bytes behind in the code buffer from an earlier image.
  Bytes earlier = {200};
  earlier.insert(earlier.end(), 200, 0xFF);
  earlier.push_back(0);
  GifStream stream;
  LzwDecoderState lzw{};
  OpenGifMemoryStream(&stream, earlier.data(), earlier.size());
  LzwStart(&stream, &lzw, 8);
  for (int i = 0; i < 100; ++i) LzwReadCode(&stream, &lzw, 12);

  // One byte of data, then a 12-bit request: the upper 4 bits lie past the end.
  const Bytes data = {1, 0x5A, 0};
  OpenGifMemoryStream(&stream, data.data(), data.size());
  LzwStart(&stream, &lzw, 8);
  EXPECT_EQ(LzwReadCode(&stream, &lzw, 12), 0x05A);
  EXPECT_EQ(lzw.dataEnded, 1);
  EXPECT_EQ(LzwReadCode(&stream, &lzw, 12), 0);
  EXPECT_EQ(LzwReadCode(&stream, &lzw, 3), 0);

  // A read failure in the middle of a sub-block ends the data the same way; its bytes are no data.
  const Bytes cut = {5, 0x34, 0x12};
  OpenGifMemoryStream(&stream, cut.data(), cut.size());
  LzwStart(&stream, &lzw, 8);
  EXPECT_EQ(LzwReadCode(&stream, &lzw, 9), 0);
  EXPECT_EQ(lzw.dataEnded, 1);
}

TEST(LzwStart, RefusesMinimumCodeSizesTheTableCannotHold) {
  GifStream stream;
  LzwDecoderState lzw{};
  OpenGifMemoryStream(&stream, nullptr, 0);
  for (int m = 0; m <= 11; ++m) EXPECT_EQ(LzwStart(&stream, &lzw, m), 0) << m;
  for (int m : {12, 13, 255}) EXPECT_LT(LzwStart(&stream, &lzw, m), 0) << m;
  EXPECT_EQ(LzwStart(&stream, &lzw, 8), 0);
  EXPECT_EQ(lzw.clearCode, 256);
  EXPECT_EQ(lzw.endCode, 257);
  EXPECT_EQ(lzw.nextCode, 258);
  EXPECT_EQ(lzw.codeSize, 9);
  EXPECT_EQ(lzw.codeLimit, 512);
}

TEST(LzwNextIndex, FullTableKeepsTwelveBitCodesUntilAClearCode) {
  // Minimum code size 2: literal 1 over and over defines entries 6 to 4095, each the string 1 1.
  std::vector<std::pair<int, int>> codes = {{4, 3}};
  int size = 3, limit = 8, next = 6;
  auto literal = [&](int code) {
    codes.emplace_back(code, size);
    if (codes.size() > 2 && next < 4096 && ++next >= limit && limit < 4096) {
      limit *= 2;
      ++size;
    }
  };
  for (int i = 0; i < 4092; ++i) literal(1);
  ASSERT_EQ(next, 4096);
  ASSERT_EQ(size, 12);
  codes.emplace_back(4095, 12);  // the last entry still decodes
  codes.emplace_back(4, 12);     // clear: back to 3 bits
  codes.emplace_back(2, 3);
  codes.emplace_back(5, 3);
  const Bytes data = SubBlocks(PackCodes(codes));
  GifStream stream;
  LzwDecoderState lzw{};
  OpenGifMemoryStream(&stream, data.data(), data.size());
  LzwStart(&stream, &lzw, 2);
  for (int i = 0; i < 4092; ++i) ASSERT_EQ(LzwNextIndex(&stream, &lzw), 1) << i;
  EXPECT_EQ(lzw.nextCode, 4096);
  EXPECT_EQ(lzw.codeSize, 12);
  EXPECT_EQ(LzwNextIndex(&stream, &lzw), 1);
  EXPECT_EQ(LzwNextIndex(&stream, &lzw), 1);
  EXPECT_EQ(LzwNextIndex(&stream, &lzw), 2);
  EXPECT_EQ(lzw.nextCode, 6);
  EXPECT_EQ(lzw.codeSize, 3);
  EXPECT_EQ(LzwNextIndex(&stream, &lzw), -2);
}

TEST(LzwNextIndex, DataRunningOutYieldsIndexZero) {
  // Codes for 1 2 3 1 with no end code: afterwards every index is 0; the same when the file ends mid-block.
  const Bytes packed = LzwEncode({1, 2, 3, 1}, 2, {.clearWhenFull = true, .endCode = false});
  for (const Bytes& data : {SubBlocks(packed), Bytes{uint8_t(packed.size() + 10), packed[0], packed[1]}}) {
    std::vector<int> values = DecodeValues(data, 2, 12);
    ASSERT_EQ(values.size(), 12u);
    for (size_t i = 4; i < values.size(); ++i) EXPECT_EQ(values[i], 0) << i;
  }
}

TEST(ReadSubBlock, ReportsLengthTerminatorAndShortReads) {
  const Bytes data = {2, 7, 8, 0, 3, 1};
  GifStream stream;
  OpenGifMemoryStream(&stream, data.data(), data.size());
  uint8_t buffer[255];
  int32_t emptySubBlockSeen = -1;
  EXPECT_EQ(ReadSubBlock(&stream, buffer, &emptySubBlockSeen), 2);
  EXPECT_EQ(emptySubBlockSeen, 0);
  EXPECT_EQ(buffer[1], 8);
  EXPECT_EQ(ReadSubBlock(&stream, buffer, &emptySubBlockSeen), 0);
  EXPECT_EQ(emptySubBlockSeen, 1);
  EXPECT_EQ(ReadSubBlock(&stream, buffer, &emptySubBlockSeen), -1);  // 3 bytes promised, 1 there
  EXPECT_EQ(emptySubBlockSeen, 0);
  EXPECT_EQ(ReadSubBlock(&stream, buffer, &emptySubBlockSeen), -1);  // no length byte: the flag stays
  EXPECT_EQ(emptySubBlockSeen, 0);
}

}  // namespace

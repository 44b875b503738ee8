// The pixel count that the qorvel command reports: the decoder's own steps, so it must meet LzwDecodeRows, the
// drawing's road, on every kind of data, and leave the stream after the data for the walk that goes on.
#include <gtest/gtest.h>

#include <memory>

#include "gif_builder.h"
#include "gif/gif_reader.h"
#include "gif/lzw.h"
#include "gif/lzw_bulk.h"
#include "gif/lzw_count.h"

namespace {

// Data cut at a byte: fewer pixels than wanted, as many as its whole codes make.
constexpr uint64_t kSomeLess = ~uint64_t(0);

struct CountCase {
  const char* name;
  Bytes data;         // sub-blocks of LZW data, terminator included where there is one
  int minCodeSize;
  size_t width, height;
  uint64_t pixelsOfData;  // expected, or kSomeLess
  bool ranOut;
  bool streamCut;
};

Bytes Indices(size_t count) {
  Bytes indices(count);
  for (size_t i = 0; i < count; ++i) indices[i] = uint8_t((i / 7 + i * i / 13) & 3);
  return indices;
}

Bytes Cut(Bytes bytes, size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// What the drawing's decoder stores of the data: the pixels before its first negative result.
size_t StoredByTheDecoder(const CountCase& c, bool interlaced) {
  GifStream stream;
  OpenGifMemoryStream(&stream, c.data.data(), c.data.size());
  auto decoder = std::make_unique<LzwDecoderState>();
  EXPECT_EQ(LzwStart(&stream, decoder.get(), c.minCodeSize), 0);
  const size_t rowBytes = 3 * c.width;
  std::vector<uint8_t> block(rowBytes * c.height + kLzwWorkspaceBytes);
  GifColorTable table{};
  return LzwDecodeRows(&stream, decoder.get(), &table,
                       GifPixelRows{block.data(), 0, ptrdiff_t(rowBytes), c.width, c.height, interlaced,
                                    rowBytes * c.height});
}

TEST(LzwCountPixels, MeetsTheDecoderAndStopsAfterTheData) {
  const Bytes whole = SubBlocks(LzwEncode(Indices(64), 2), 17);
  const Bytes noEnd = SubBlocks(LzwEncode(Indices(64), 2, {true, false}), 17);
  const Bytes half = SubBlocks(LzwEncode(Indices(32), 2), 17);
  // 3-bit codes 6, 1, 6: a first code beyond the table, then one whose entry names itself.
  const Bytes selfReference = SubBlocks({0x8E, 0x01});
  // The end code first: the decoder hands it out as an index and goes on.
  const Bytes endFirst = SubBlocks(PackCodes({{5, 3}, {1, 3}, {1, 3}, {5, 3}}));
  // A long flat run: strings of up to hundreds of pixels, minimum code size 8.
  const Bytes flat = SubBlocks(LzwEncode(Bytes(100000, 9), 8));
  const CountCase cases[] = {
      {"whole", whole, 2, 8, 8, 64, false, false},
      {"end code after half", half, 2, 8, 8, 32, false, false},
      {"terminator before the end code", noEnd, 2, 8, 8, 64, false, false},
      {"terminator after half, no end code", SubBlocks(LzwEncode(Indices(32), 2, {true, false}), 17), 2, 8, 8, 32,
       true, false},
      {"cut inside a sub-block", Cut(whole, 12), 2, 8, 8, kSomeLess, true, true},
      {"cut after a sub-block", Cut(whole, 18), 2, 8, 8, kSomeLess, true, true},
      {"no data at all", {}, 2, 8, 8, 0, true, true},
      {"only the terminator", {0}, 2, 8, 8, 0, true, false},
      {"self reference", selfReference, 2, 4, 4, 2, false, false},
      {"end code first", endFirst, 2, 4, 1, 3, false, false},
      {"flat, minimum code size 8", flat, 8, 400, 250, 100000, false, false},
      {"flat, cut in half", Cut(flat, flat.size() / 2), 8, 400, 250, kSomeLess, true, true},
      {"minimum code size 1", SubBlocks(LzwEncode(Indices(40), 1), 3), 1, 10, 4, 40, false, false},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.data;
    if (!c.streamCut) data.push_back(0x3B);  // the block after the data
    GifStream stream;
    OpenGifMemoryStream(&stream, data.data(), data.size());
    auto decoder = std::make_unique<LzwDecoderState>();
    ASSERT_EQ(LzwStart(&stream, decoder.get(), c.minCodeSize), 0);
    const uint64_t wanted = uint64_t(c.width) * c.height;
    const LzwPixelCount count = LzwCountPixels(&stream, decoder.get(), wanted);
    EXPECT_EQ(count.pixels, StoredByTheDecoder(c, false));
    EXPECT_EQ(count.pixels, StoredByTheDecoder(c, true));
    if (c.pixelsOfData == kSomeLess) {
      EXPECT_LT(count.pixelsOfData, wanted);
    } else if (c.ranOut) {
      // Without an end code, the spare bits of the last byte may make one more code of valid bits.
      EXPECT_GE(count.pixelsOfData, c.pixelsOfData);
      EXPECT_LE(count.pixelsOfData, c.pixelsOfData + 1);
    } else {
      EXPECT_EQ(count.pixelsOfData, c.pixelsOfData);
    }
    EXPECT_EQ(count.ranOut, c.ranOut);
    EXPECT_EQ(count.streamCut, c.streamCut);
    // Data that ran out is drawn on in index 0 up to the last pixel.
    if (c.ranOut) {
      EXPECT_EQ(count.pixels, wanted);
    }
    // Unless the data itself was cut, the stream stands at the block after it.
    uint8_t next = 0;
    if (!c.streamCut) {
      ASSERT_TRUE(GifReadByte(&stream, &next));
      EXPECT_EQ(next, 0x3B);
    }
  }
}

}  // namespace

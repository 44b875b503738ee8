// The GIF stream reader and the raster fill: header checks, blocks before the image, colour tables, row order,
// short data, and the bulk decoder against the one-index-at-a-time reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "file/regular_file.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"
#include "gif/lzw.h"
#include "decoded_gif.h"
#include "gif_builder.h"
#include "gif_reference.h"
#include "support/files.h"

namespace {

// The colour of every pixel as 0xRRGGBB, row by row.
std::vector<uint32_t> Colors(const DecodedGif& d) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 2 < d.rgb.size(); i += 3) out.push_back(d.rgb[i] << 16 | d.rgb[i + 1] << 8 | d.rgb[i + 2]);
  return out;
}

const Palette kFour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A 2 x 2 picture with a 4-entry global table: red green / blue white.
Bytes SmallGif(const char* version = "89a") {
  return GifBuilder().Header(version).Screen(2, 2, kFour).Image(2, 2, {0, 1, 2, 3}, 2).Trailer().bytes;
}

TEST(DecodeGifFile, AcceptsOnlyTheTwoVersions) {
  struct Case {
    const char* name;
    Bytes header;
    bool ok;
  } cases[] = {
      {"GIF87a", {'G', 'I', 'F', '8', '7', 'a'}, true},     {"GIF89a", {'G', 'I', 'F', '8', '9', 'a'}, true},
      {"GIF88a", {'G', 'I', 'F', '8', '8', 'a'}, false},    {"lower-case signature", {'g', 'i', 'f', '8', '9', 'a'}, false},
      {"capital A", {'G', 'I', 'F', '8', '9', 'A'}, false}, {"NUL in the version", {'G', 'I', 'F', '8', 0, 'a'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = SmallGif();
    std::copy(c.header.begin(), c.header.end(), file.begin());
    const DecodedGif d = DecodeGifBytes(file);
    EXPECT_EQ(d.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(Colors(d), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    }
  }
  const Bytes whole = SmallGif();
  for (size_t size = 0; size < 6; ++size) EXPECT_FALSE(DecodeGifBytes(Bytes(whole.begin(), whole.begin() + long(size))).ok);
}

TEST(DecodeGifFile, FailureLeavesTheOutValuesAlone) {
  int width = 77, height = 88;
  EXPECT_EQ(DecodeGifFile(nullptr, &width, &height), nullptr);
  EXPECT_EQ(DecodeGifFile("no such file.gif", &width, &height), nullptr);
  Bytes notGif = SmallGif();
  notGif[0] = 'B';
  GifStream stream;
  OpenGifMemoryStream(&stream, notGif.data(), notGif.size());
  EXPECT_EQ(DecodeGifStream(&stream, &width, &height, kGifRasterLimit), nullptr);
  EXPECT_EQ(width, 77);
  EXPECT_EQ(height, 88);
}

TEST(DecodeGifFile, ReadsFromAFile) {
  const Bytes file = SmallGif("87a");
  const TempFile path("small.gif", file);
  int width = 0, height = 0;
  uint8_t* raster = DecodeGifFile(path.path(), &width, &height);
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(Bytes(raster, raster + 12), (Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
  free(raster);
}

TEST(DecodeGifFile, BlocksBeforeTheImage) {
  const Bytes gce = {0x05, 0x00, 0x00, 0x01};  // transparency flag set, index 1: changes no pixel
  struct Case {
    const char* name;
    Bytes blocks;  // between the global table and the image descriptor
    bool ok;
  } cases[] = {
      {"graphic control with a transparent index", GifBuilder().Extension(0xF9, {gce}).bytes, true},
      {"comment, application and plain text",
       GifBuilder()
           .Extension(0xFE, {{'h', 'i'}})
           .Extension(0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}})
           .Extension(0x01, {Bytes(12, 0), {'x'}})
           .bytes,
       true},
      {"unknown label", GifBuilder().Extension(0x42, {{1, 2, 3}}).bytes, true},
      // The empty first sub-block ends the extension; 0x04 ... is then read as stray block bytes.
      {"graphic control ending at an empty sub-block", {0x21, 0xF9, 0x00, 0x04, 0x00, 0x00, 0x00}, true},
      {"stray bytes", {0x00, 0x3B, 0x99, 0x00}, true},
      {"an image after the trailer", {0x3B, 0x3B}, true},
      {"ends inside an extension", {0x21, 0xFE, 0x05, 'a', 'b'}, false},
      {"ends after the introducer", {0x21}, false},
      {"ends at a sub-block length", {0x21, 0xFE, 0x02, 'a', 'b'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GifBuilder gif;
    gif.Header().Screen(2, 2, kFour).Append(c.blocks);
    if (c.ok) gif.Image(2, 2, {0, 1, 2, 3}, 2).Trailer();
    const DecodedGif d = DecodeGifBytes(gif.bytes);
    EXPECT_EQ(d.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(Colors(d), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    }
  }
  EXPECT_FALSE(DecodeGifBytes(GifBuilder().Header().Screen(2, 2, kFour).Trailer().bytes).ok);
}

TEST(DecodeGifFile, FirstImageOnlyAtItsOwnSize) {
  // The second image is garbage that must never be read; the first lies off the screen's corner.
  GifBuilder gif;
  gif.Header().Screen(40, 30, kFour);
  gif.Descriptor(17, 9, 2, 1).Data(2, LzwEncode({3, 2}, 2));
  gif.Raw({0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 13, 0xFF});
  const DecodedGif d = DecodeGifBytes(gif.bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 2);
  EXPECT_EQ(d.height, 1);
  EXPECT_EQ(Colors(d), (std::vector<uint32_t>{0xFFFFFF, 0x0000FF}));
}

TEST(DecodeGifFile, LocalTableWinsOverTheGlobalOne) {
  const Palette local = {0x101010, 0x202020, 0x303030, 0x404040};
  const DecodedGif d = DecodeGifBytes(GifBuilder().Header().Screen(2, 1, kFour).Image(2, 1, {3, 0}, 2, false, local).bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(Colors(d), (std::vector<uint32_t>{0x404040, 0x101010}));
  // The local table did not touch the global one.
  GifColorTable carried;
  ASSERT_TRUE(TakeGlobalColorTable(&carried));
  EXPECT_EQ(carried.red[3], 0xFF);
}

TEST(DecodeGifFile, GlobalTableCarriesOverToLaterFiles) {
  Palette big(256);
  for (int i = 0; i < 256; ++i) big[size_t(i)] = 0x010101u * uint32_t(i);
  ASSERT_TRUE(DecodeGifBytes(GifBuilder().Header().Screen(1, 1, big).Image(1, 1, {0}, 8).bytes).ok);
  // A 4-entry table replaces entries 0 to 3 only.
  ASSERT_TRUE(DecodeGifBytes(GifBuilder().Header().Screen(1, 1, kFour).Image(1, 1, {0}, 2).bytes).ok);
  // A file without any table is coloured by what the last ones left.
  const DecodedGif d = DecodeGifBytes(GifBuilder().Header().Screen(6, 1).Image(6, 1, {0, 1, 2, 3, 4, 200}, 8).bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(Colors(d), (std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x040404, 0xC8C8C8}));
  // Size field 0 is 2 entries (6 bytes), size field 7 is 256 (768 bytes): a table one byte short fails.
  for (int field : {0, 7}) {
    SCOPED_TRACE(field);
    GifBuilder gif;
    gif.Header().Word(1).Word(1).Raw({0x80 | field, 0, 0});
    gif.Append(Bytes(size_t(3 * (2 << field)) - 1, 0x33));
    EXPECT_FALSE(DecodeGifBytes(gif.bytes).ok);
  }
}

TEST(FillRaster, InterlacedRowsComeInPassOrder) {
  const std::vector<std::vector<int>> orders = {
      {0},
      {0, 1},
      {0, 2, 1},
      {0, 2, 1, 3},
      {0, 4, 2, 1, 3},
      {0, 4, 2, 1, 3, 5},
      {0, 4, 2, 6, 1, 3, 5},
      {0, 4, 2, 6, 1, 3, 5, 7},
      {0, 8, 4, 2, 6, 1, 3, 5, 7},
      {0, 8, 4, 2, 6, 1, 3, 5, 7, 9},
  };
  Palette gray(16);
  for (int i = 0; i < 16; ++i) gray[size_t(i)] = 0x111111u * uint32_t(i);
  for (const auto& order : orders) {
    const int height = int(order.size());
    SCOPED_TRACE(height);
    // Two pixels a row; the k-th row stored in the file holds index k.
    Bytes stored;
    for (int k = 0; k < height; ++k) stored.insert(stored.end(), {uint8_t(k), uint8_t(k)});
    const DecodedGif d = DecodeGifBytes(GifBuilder().Header().Screen(2, height, gray).Image(2, height, stored, 4, true).bytes);
    ASSERT_TRUE(d.ok);
    const std::vector<uint32_t> colors = Colors(d);
    for (int k = 0; k < height; ++k) {
      EXPECT_EQ(colors[size_t(2 * order[size_t(k)])], gray[size_t(k)]) << "stored row " << k;
      EXPECT_EQ(colors[size_t(2 * order[size_t(k)] + 1)], gray[size_t(k)]) << "stored row " << k;
    }
  }
}

TEST(FillRaster, ShortData) {
  const Palette colors = {0x0000AA, 0x00AA00, 0xAA0000, 0xAAAAAA};
  Bytes indices(4 * 6, 3);  // 4 x 6, all index 3
  struct Case {
    const char* name;
    bool interlaced;
    bool endCode;
    std::vector<uint32_t> rows;  // colour of each row, top first
  } cases[] = {
      {"end code after half", false, true, {0xAAAAAA, 0xAAAAAA, 0xAAAAAA, 0, 0, 0}},
      {"data runs out after half", false, false, {0xAAAAAA, 0xAAAAAA, 0xAAAAAA, 0x0000AA, 0x0000AA, 0x0000AA}},
      // Interlaced rows 0, 4, 2 come first.
      {"interlaced, end code after half", true, true, {0xAAAAAA, 0, 0xAAAAAA, 0, 0xAAAAAA, 0}},
      {"interlaced, data runs out", true, false, {0xAAAAAA, 0x0000AA, 0xAAAAAA, 0x0000AA, 0xAAAAAA, 0x0000AA}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes half(12, 3);
    GifBuilder gif;
    gif.Header().Screen(4, 6, colors).Descriptor(0, 0, 4, 6, c.interlaced);
    gif.Data(2, LzwEncode(half, 2, {.clearWhenFull = true, .endCode = c.endCode}));
    const DecodedGif d = DecodeGifBytes(gif.bytes);
    ASSERT_TRUE(d.ok);
    const std::vector<uint32_t> got = Colors(d);
    for (int row = 0; row < 6; ++row)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(got[size_t(row * 4 + x)], c.rows[size_t(row)]) << row << "," << x;
  }
  // Without a minimum code size byte, or with one the decoder cannot take, the image fails.
  EXPECT_FALSE(DecodeGifBytes(GifBuilder().Header().Screen(4, 6, colors).Descriptor(0, 0, 4, 6).bytes).ok);
  EXPECT_FALSE(DecodeGifBytes(GifBuilder().Header().Screen(4, 6, colors).Descriptor(0, 0, 4, 6).Raw({12, 0}).bytes).ok);
  EXPECT_FALSE(DecodeGifBytes(GifBuilder().Header().Screen(4, 6, colors).Descriptor(0, 0, 4, 6, false, colors).bytes).ok);
}

TEST(DecodeGifFile, RefusesEmptyAndOversizedImages) {
  struct Case {
    int width, height;
  } cases[] = {{0, 5}, {5, 0}, {0, 0}, {65535, 65535}, {20000, 20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    GifBuilder gif;
    gif.Header().Screen(1, 1, kFour).Descriptor(0, 0, c.width, c.height).Data(2, LzwEncode({1}, 2)).Trailer();
    EXPECT_FALSE(DecodeGifBytes(gif.bytes).ok);
  }
}

// 26 bytes whose descriptor claims 65535 x 5461 pixels (a raster just under the 1 GiB limit) and whose image
// data is a minimum code size and a terminator.
Bytes DescriptorWithoutData() {
  return GifBuilder().Header().Screen(1, 1).Descriptor(0, 0, 65535, 5461).Raw({2, 0, 0x3B}).bytes;
}

// LZW makes at most about 4096 pixels of a 12-bit code: a file whose bytes after the descriptor cannot back the
// image at that ratio never held it, however the data stops short. It is refused before anything is allocated.
TEST(DecodeGifFile, RefusesImagesThatTheFileCannotBack) {
  const Bytes hostile = DescriptorWithoutData();
  ASSERT_EQ(hostile.size(), 26u);
  EXPECT_FALSE(DecodeGifBytes(hostile).ok);
  const TempFile file("descriptor_without_data.gif", hostile);
  int width = -1, height = -1;
  EXPECT_EQ(DecodeGifFile(file.path(), &width, &height), nullptr);
  EXPECT_EQ(width, -1);
  // 4 KB of image data can make about 5 million pixels at most; a claim of 65535 x 470 (a raster of 88 MiB) is
  // refused, while the same bytes still back an image of a third of what they could make.
  const Bytes codes(3900, 0x44);
  const auto claiming = [&](int width, int height) {
    return GifBuilder().Header().Screen(1, 1, kFour).Descriptor(0, 0, width, height).Data(2, codes).bytes;
  };
  EXPECT_FALSE(DecodeGifBytes(claiming(65535, 470)).ok);
  EXPECT_TRUE(DecodeGifBytes(claiming(4000, 400)).ok);
  // Small images need no data at all to draw in entry 0.
  const DecodedGif small = DecodeGifBytes(GifBuilder().Header().Screen(64, 64, kFour).Descriptor(0, 0, 64, 64).Raw({2}).bytes);
  ASSERT_TRUE(small.ok);
  EXPECT_EQ(Colors(small), std::vector<uint32_t>(64 * 64, 0xFF0000));
}

// One colour and a table that is never cleared is as tight as LZW gets (the strings grow by a pixel a code until
// the table is full, then about 2730 pixels a byte). Cut to half of its image data, such a file still draws, the
// rest in entry 0; cut to a third, its bytes could make less than a third of its pixels, and it is refused
// before its raster is committed.
TEST(DecodeGifFile, LargeFlatPictureCutShortStillDecodes) {
  constexpr int kWidth = 4000, kHeight = 2500;
  GifBuilder gif;
  gif.Header().Screen(kWidth, kHeight, kFour).Descriptor(0, 0, kWidth, kHeight);
  const size_t dataStart = gif.bytes.size();
  gif.Data(2, LzwEncode(Bytes(size_t(kWidth) * kHeight, 1), 2, {.clearWhenFull = false})).Trailer();
  const size_t dataBytes = gif.bytes.size() - dataStart;
  for (size_t part : {2, 3}) {
    SCOPED_TRACE("1/" + std::to_string(part) + " of " + std::to_string(dataBytes) + " bytes of image data");
    const Bytes cut(gif.bytes.begin(), gif.bytes.begin() + long(dataStart + dataBytes / part));
    const DecodedGif decoded = DecodeGifBytes(cut);
    if (part == 3) {
      EXPECT_FALSE(decoded.ok);
      continue;
    }
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, kWidth);
    EXPECT_EQ(decoded.height, kHeight);
    const std::vector<uint32_t> colors = Colors(decoded);
    EXPECT_EQ(colors.front(), 0x00FF00u);
    EXPECT_EQ(colors.back(), 0xFF0000u);
  }
}

TEST(FillRaster, FirstCodesBeyondTheTableAreDrawnBlack) {
  // Minimum code size 9: the first code 300 is a value of 300, outside any colour table; the literal 300
  // later in the data is the byte 300 mod 256 = 44.
  Palette colors(256, 0x123456);
  colors[44] = 0x00FF00;
  GifBuilder gif;
  gif.Header().Screen(3, 1, colors).Descriptor(0, 0, 3, 1);
  gif.Data(9, PackCodes({{512, 10}, {300, 10}, {300, 10}, {44, 10}, {513, 10}}));
  const DecodedGif d = DecodeGifBytes(gif.bytes);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(Colors(d), (std::vector<uint32_t>{0x000000, 0x00FF00, 0x00FF00}));
}

// What one image decode leaves behind, to compare the bulk decoder with the reference.
struct Snapshot {
  Bytes rgb;
  int result;
  long consumed;
  int fields[11];
  Bytes tables;
};

Snapshot Fill(const Bytes& data, int width, int height, bool interlaced, const GifColorTable& table, bool bulk) {
  Snapshot s;
  std::unique_ptr<uint8_t, decltype(&free)> raster(static_cast<uint8_t*>(calloc(size_t(GifRasterBytes(width, height)), 1)), &free);
  GifStream stream;
  OpenGifMemoryStream(&stream, data.data(), data.size());
  const auto decoder = std::make_unique<LzwDecoderState>();
  s.result = bulk ? FillRaster(&stream, decoder.get(), raster.get(), width, height, &table, interlaced)
                  : ReferenceFillRaster(&stream, decoder.get(), raster.get(), width, height, &table, interlaced);
  s.rgb.assign(raster.get(), raster.get() + size_t(width) * size_t(height) * 3);
  s.consumed = long(stream.next - data.data());
  const LzwDecoderState& z = *decoder;
  const int fields[11] = {z.bitPosition, z.bitEnd, z.dataEnded, z.codeSize, z.codeLimit, z.nextCode, z.previousCode,
                          z.firstByte, z.stackTop, z.firstCodePending, z.emptySubBlockSeen};
  memcpy(s.fields, fields, sizeof fields);
  const uint8_t* prefix = reinterpret_cast<const uint8_t*>(z.prefixTable);
  s.tables.assign(prefix, prefix + sizeof z.prefixTable);
  s.tables.insert(s.tables.end(), z.suffixTable, z.suffixTable + sizeof z.suffixTable);
  s.tables.insert(s.tables.end(), z.pixelStack, z.pixelStack + z.stackTop);
  return s;
}

void ExpectSameAsReference(const Bytes& data, int width, int height, bool interlaced, const GifColorTable& table) {
  const Snapshot reference = Fill(data, width, height, interlaced, table, false);
  const Snapshot bulk = Fill(data, width, height, interlaced, table, true);
  EXPECT_EQ(bulk.result, reference.result);
  EXPECT_EQ(bulk.consumed, reference.consumed);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(bulk.fields[i], reference.fields[i]) << "field " << i;
  EXPECT_TRUE(bulk.tables == reference.tables);
  if (bulk.rgb != reference.rgb) {
    size_t i = 0;
    while (bulk.rgb[i] == reference.rgb[i]) ++i;
    ADD_FAILURE() << "first different byte " << i << " of " << bulk.rgb.size();
  }
}

TEST(FillRaster, BulkDecoderMatchesTheReference) {
  std::mt19937 random(1234);
  GifColorTable table;
  for (int i = 0; i < 256; ++i) {
    table.red[i] = uint8_t(i);
    table.green[i] = uint8_t(255 - i);
    table.blue[i] = uint8_t(i * 7);
  }
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int minCodeSize = int(random() % 12);
    const int colors = minCodeSize == 0 ? 1 : std::min(256, 1 << minCodeSize);
    const int width = 1 + int(random() % 70);
    const int height = 1 + int(random() % 60);
    const bool interlaced = random() % 3 == 0;
    const int kind = int(random() % 5);
    Bytes indices(size_t(width) * size_t(height));
    int run = 0, value = 0;
    for (uint8_t& v : indices) {
      if (kind == 0) {
        v = uint8_t(random() % uint32_t(colors));  // noise
      } else {
        if (run-- <= 0) {
          run = int(random() % (kind == 1 ? 4u : 200u));
          value = int(random() % uint32_t(colors));
        }
        v = uint8_t(value);
      }
    }
    Bytes data;
    if (kind == 4) {
      // Random codes: corrupt data of every kind.
      Bytes junk(random() % 3000);
      for (uint8_t& b : junk) b = uint8_t(random());
      data = {uint8_t(minCodeSize)};
      const Bytes blocks = SubBlocks(junk, 1 + random() % 255);
      data.insert(data.end(), blocks.begin(), blocks.end());
    } else {
      // Valid data, cut at a random point now and then, in sub-blocks of a random size.
      Bytes packed = LzwEncode(indices, minCodeSize, {.clearWhenFull = random() % 2 == 0, .endCode = random() % 4 != 0});
      if (random() % 4 == 0) packed.resize(random() % (packed.size() + 1));
      data = {uint8_t(minCodeSize)};
      const Bytes blocks = SubBlocks(packed, 1 + random() % 255, random() % 5 != 0);
      data.insert(data.end(), blocks.begin(), blocks.end());
    }
    // Some images end before the data and some after: the raster size and the data need not agree.
    const int fillWidth = random() % 4 == 0 ? 1 + int(random() % 90) : width;
    ExpectSameAsReference(data, fillWidth, height, interlaced, table);
    if (HasFailure()) break;
  }
}

TEST(FillRaster, BulkDecoderMatchesTheReferenceOnLargeFlatImages) {
  GifColorTable table;
  for (int i = 0; i < 256; ++i) table.red[i] = table.green[i] = table.blue[i] = uint8_t(i);
  Bytes indices(size_t(600) * 400);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t((i / 600) / 40 * 16 + (i % 600) / 100);
  for (bool clear : {true, false}) {
    SCOPED_TRACE(clear);
    Bytes data = {8};
    const Bytes blocks = SubBlocks(LzwEncode(indices, 8, {.clearWhenFull = clear}));
    data.insert(data.end(), blocks.begin(), blocks.end());
    ExpectSameAsReference(data, 600, 400, false, table);
    ExpectSameAsReference(data, 600, 400, true, table);
  }
}

// A file that grows after it was opened (another program appending to it) is read no further than it was long
// at the opening: an image appended afterwards is not found, and the stream has read exactly the bytes that were
// there. A file of stray bytes alone ends the search at that length, however long its writer goes on.
TEST(DecodeGifFile, ReadsNoFurtherThanTheFileWasWhenOpened) {
  const Bytes start = GifBuilder().Header().Screen(2, 1, kFour).Append(Bytes(40000, 0x3B)).bytes;
  const Bytes image = GifBuilder().Image(2, 1, {1, 2}, 2).Trailer().bytes;
  ASSERT_TRUE(DecodeGifBytes(GifBuilder().Append(start).Append(image).bytes).ok);
  const TempFile file("grows_after_opening.gif", start);
  FILE* reading = OpenRegularFileStream(file.path());
  ASSERT_NE(reading, nullptr);
  GifStream stream;
  ASSERT_TRUE(OpenGifFileStream(&stream, reading));
  EXPECT_EQ(GifBytesLeft(&stream), start.size());
  FILE* appending = fopen(file.path(), "ab");
  ASSERT_NE(appending, nullptr);
  ASSERT_EQ(fwrite(image.data(), 1, image.size(), appending), image.size());
  ASSERT_EQ(fclose(appending), 0);

  GifImageStart found;
  EXPECT_FALSE(ReadGifImageStart(&stream, &found, kGifRasterLimit));
  EXPECT_EQ(GifBytesLeft(&stream), 0u);
  EXPECT_EQ(long(ftell(reading)), long(start.size())) << "bytes read from the file";
  fclose(reading);
  // Opened again, the file holds the image.
  int width = 0, height = 0;
  uint8_t* raster = DecodeGifFile(file.path(), &width, &height);
  EXPECT_NE(raster, nullptr);
  free(raster);
}

}  // namespace

// The decoder over files written by other encoders: every corpus image matches its expected pixels, every
// prefix of a corpus file gives a defined result, and the inputs that fuzzing found decode safely.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus_files.h"
#include "decoded_gif.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"
#include "support/files.h"
#include "support/kept_inputs.h"

namespace {

TEST(GifCorpus, FirstImagesMatchTheExpectedPixels) {
  for (const CorpusFile& file : CorpusFiles()) {
    SCOPED_TRACE(file.name);
    int width = 0, height = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadExpectedPixels(file, &width, &height, &expected));
    // Through the file road, as the exports read it.
    int decodedWidth = 0, decodedHeight = 0;
    uint8_t* raster = DecodeGifFile(CorpusPath(file, ".gif").c_str(), &decodedWidth, &decodedHeight);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(decodedWidth, width);
    EXPECT_EQ(decodedHeight, height);
    EXPECT_TRUE(std::vector<uint8_t>(raster, raster + expected.size()) == expected);
    free(raster);
  }
}

TEST(GifCorpus, EveryPrefixGivesADefinedResult) {
  for (const char* name : {"im_photo_256", "im_photo_interlaced", "im_flat_shapes", "gb_local_interlaced"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> whole = ReadWholeFile(std::string("gif_corpus/") + name + ".gif");
    ASSERT_FALSE(whole.empty());
    const DecodedGif full = DecodeGifBytes(whole);
    ASSERT_TRUE(full.ok);
    size_t firstSuccess = whole.size();
    for (size_t size = 0; size < whole.size(); ++size) {
      const DecodedGif r = DecodeGifBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + long(size)));
      if (!r.ok) {
        // Once the image data has begun, a shorter file still decodes.
        EXPECT_LT(size, firstSuccess) << "failed at " << size << " after succeeding at " << firstSuccess;
        continue;
      }
      if (firstSuccess == whole.size()) firstSuccess = size;
      EXPECT_EQ(r.width, full.width);
      EXPECT_EQ(r.height, full.height);
    }
    EXPECT_LT(firstSuccess, whole.size());
  }
}

// What decoding a file gives: "refused", or the size and a checksum (FNV-1a) of its RGB pixels.
std::string DescribeDecoding(const std::vector<uint8_t>& bytes) {
  const DecodedGif r = DecodeGifBytes(bytes);
  if (!r.ok) return "refused";
  uint32_t hash = 2166136261u;
  for (uint8_t byte : r.rgb) hash = (hash ^ byte) * 16777619u;
  char text[64];
  std::snprintf(text, sizeof text, "decodes %dx%d, pixels %08x", r.width, r.height, unsigned(hash));
  return text;
}

TEST(GifRegress, KeptInputsGiveTheirExpectedOutcomes) {
  // Each file under tests/regress/gif once broke the decoder or aims at a place where decoders break. A file
  // without a colour table of its own takes the global one as it stands, so each starts from one in which every
  // index has a colour of its own.
  for (const KeptInput& input : ReadKeptInputs("gif_regress")) {
    SCOPED_TRACE(input.name);
    GifGlobalEntries distinct;
    distinct.count = 256;
    for (int i = 0; i < 256; ++i) {
      distinct.table.red[i] = uint8_t(i);
      distinct.table.green[i] = uint8_t(i * 3);
      distinct.table.blue[i] = uint8_t(~i);
    }
    GiveBackGlobalColorTable(distinct);
    EXPECT_EQ(DescribeDecoding(ReadWholeFile(input.path)), input.expected);
  }
}

}  // namespace

// The corpus decoded by giflib and by this decoder, pixel for pixel, and the committed expected pixels checked
// against giflib, so that the tests on Windows compare with what giflib decodes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "corpus_files.h"
#include "gif/gif_reader.h"
#include "giflib_decode.h"

namespace {

TEST(GiflibConformance, CorpusDecodesLikeGiflib) {
  for (const CorpusFile& file : CorpusFiles()) {
    SCOPED_TRACE(file.name);
    const std::vector<uint8_t> bytes = ReadWholeFile(CorpusPath(file, ".gif"));
    ASSERT_FALSE(bytes.empty());
    int giflibWidth = 0, giflibHeight = 0;
    std::vector<uint8_t> giflibRgb;
    std::vector<GifPixelType> scratch;
    ASSERT_TRUE(GiflibFirstImage(bytes.data(), bytes.size(), &giflibWidth, &giflibHeight, &giflibRgb, &scratch));

    GifStream stream;
    OpenGifMemoryStream(&stream, bytes.data(), bytes.size());
    int width = 0, height = 0;
    uint8_t* raster = DecodeGifStream(&stream, &width, &height, kGifRasterLimit);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(width, giflibWidth);
    EXPECT_EQ(height, giflibHeight);
    EXPECT_TRUE(std::vector<uint8_t>(raster, raster + giflibRgb.size()) == giflibRgb);
    free(raster);

    int expectedWidth = 0, expectedHeight = 0;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadExpectedPixels(file, &expectedWidth, &expectedHeight, &expected));
    EXPECT_EQ(expectedWidth, giflibWidth);
    EXPECT_EQ(expectedHeight, giflibHeight);
    EXPECT_TRUE(expected == giflibRgb);
  }
}

}  // namespace

// Replays the GIF inputs that fuzzing found (tests/regress/gif) and the GIF stream fuzzer's seeds through that
// fuzz target (fuzz/gif_fuzzer.cpp), built here as a plain function over the decoder library: each input must run
// to its end, the separate steps and the drawing road's decoder agreeing, and the bulk decoder agreeing with the
// plain one (the target traps where they differ).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"

extern "C" int FuzzOne_gif(const uint8_t* data, size_t size);

namespace {

int ReplayFolder(const std::string& folder) {
  int inputs = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || extension == ".md" || extension == ".txt") continue;
    SCOPED_TRACE(entry.path().generic_string());
    const std::vector<uint8_t> bytes = ReadWholeFile(entry.path().generic_string());
    FuzzOne_gif(bytes.data(), bytes.size());
    ++inputs;
  }
  EXPECT_FALSE(error) << folder << " was not copied next to the tests";
  return inputs;
}

TEST(GifStreamRegressTest, KeptInputsAndSeedsRunThroughTheTarget) {
  EXPECT_GT(ReplayFolder("gif_regress"), 0);
  EXPECT_GT(ReplayFolder("regress/gif-seeds"), 0);
}

}  // namespace

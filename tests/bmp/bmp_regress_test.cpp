// Replays the inputs kept under tests/regress/bmp (found by the BMP fuzzers) and the fuzzers' seeds through both
// fuzz targets, built here as plain functions: each must run to its end and leave nothing acquired.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/live_counts.h"

extern "C" int BmpFileFuzzOne(const uint8_t* data, size_t size);
extern "C" int BmpMemoryFuzzOne(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> KeptInputs() {
  std::vector<std::string> paths;
  for (const char* folder : {"regress/bmp", "regress/bmp-seeds"}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".md") paths.push_back(entry.path().generic_string());
    }
  }
  return paths;
}

TEST(BmpRegressTest, EveryKeptInputRunsThroughBothTargets) {
  const std::vector<std::string> paths = KeptInputs();
  EXPECT_FALSE(paths.empty()) << "the kept inputs were not copied next to the tests";
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const LiveCounts before = TakeLiveCounts();
    BmpFileFuzzOne(bytes.data(), bytes.size());
    BmpMemoryFuzzOne(bytes.data(), bytes.size());
    ExpectSameLiveCounts(before);
  }
}

}  // namespace

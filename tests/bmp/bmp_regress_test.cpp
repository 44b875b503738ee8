// Replays the inputs kept under tests/regress/bmp (found by the BMP fuzzers) and the fuzzers' seeds through both
// fuzz targets, built here as plain functions: each must run to its end and leave nothing acquired, and each
// kept input must give what tests/regress/bmp/expected.txt says.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/canvas.h"
#include "support/files.h"
#include "support/kept_inputs.h"
#include "support/live_counts.h"

extern "C" int BmpFileFuzzOne(const uint8_t* data, size_t size);
extern "C" int BmpMemoryFuzzOne(const uint8_t* data, size_t size);

namespace {

void ExpectCleanRun(const std::vector<uint8_t>& bytes) {
  const LiveCounts before = TakeLiveCounts();
  BmpFileFuzzOne(bytes.data(), bytes.size());
  BmpMemoryFuzzOne(bytes.data(), bytes.size());
  ExpectSameLiveCounts(before);
}

// What the file exports make of an input: QBMP_GetFileInfo's result and size, and QBMP_DrawFile's result.
std::string DescribeAsFile(const std::vector<uint8_t>& bytes) {
  const TempFile file("bmp-regress-input.bmp", bytes);
  int width = 0, height = 0;
  const int info = QBMP_GetFileInfo(file.path(), &width, &height);
  Canvas canvas(8, 8);
  const int drawn = QBMP_DrawFile(canvas.dc(), file.path(), 0, 0, 1, 0, 1, 0);
  return "info " + std::to_string(info) + " " + std::to_string(width) + "x" + std::to_string(height) + ", draws " +
         std::to_string(drawn);
}

TEST(BmpRegressTest, KeptInputsGiveTheirExpectedOutcomes) {
  for (const KeptInput& input : ReadKeptInputs("regress/bmp")) {
    SCOPED_TRACE(input.name);
    const std::vector<uint8_t> bytes = ReadWholeFile(input.path);
    EXPECT_EQ(DescribeAsFile(bytes), input.expected);
    ExpectCleanRun(bytes);
  }
}

TEST(BmpRegressTest, SeedsRunThroughBothTargets) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator("regress/bmp-seeds")) {
    SCOPED_TRACE(entry.path().generic_string());
    ExpectCleanRun(ReadWholeFile(entry.path().generic_string()));
    ++seeds;
  }
  EXPECT_GT(seeds, 0) << "the seeds were not copied next to the tests";
}

}  // namespace

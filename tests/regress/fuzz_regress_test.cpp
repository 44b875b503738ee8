// Replays what the drawing-road fuzzers found (tests/regress/<target>) and their seeds through the fuzz targets,
// built here as plain functions: each input must run to its end (a target aborts on a fault it sees) and leave
// nothing acquired.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/live_counts.h"

extern "C" int FuzzOne_gif_draw(const uint8_t* data, size_t size);
extern "C" int FuzzOne_resource(const uint8_t* data, size_t size);
#ifdef QORVEL_REPLAYS_blit
extern "C" int FuzzOne_blit(const uint8_t* data, size_t size);
#endif

namespace {

struct Target {
  const char* name;
  int (*run)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
    {"gif_draw", FuzzOne_gif_draw},
    {"resource", FuzzOne_resource},
#ifdef QORVEL_REPLAYS_blit
    {"blit", FuzzOne_blit},
#endif
};

// Runs every file of the folder but its README through the target; returns how many ran.
int ReplayFolder(const Target& target, const std::string& folder) {
  int inputs = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().generic_string());
    const std::vector<uint8_t> bytes = ReadWholeFile(entry.path().generic_string());
    const LiveCounts before = TakeLiveCounts();
    target.run(bytes.data(), bytes.size());
    ExpectSameLiveCounts(before);
    ++inputs;
  }
  EXPECT_FALSE(error) << folder << " was not copied next to the tests";
  return inputs;
}

TEST(FuzzRegressTest, FindsRunThroughTheirTargets) {
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.name);
    ReplayFolder(target, std::string("regress/") + target.name);
  }
}

TEST(FuzzRegressTest, SeedsRunThroughTheirTargets) {
  for (const Target& target : kTargets) {
    SCOPED_TRACE(target.name);
    EXPECT_GT(ReplayFolder(target, std::string("regress/") + target.name + "-seeds"), 0);
  }
}

}  // namespace

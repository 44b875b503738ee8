// Replays the recorded blit tables: every StretchDIBits and BitBlt case drawn again here must return what real
// GDI returned and put the same source pixels in the same places.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "blit_table.h"

namespace {

// What a replay saw: how many cases it drew, and the ones that differed from their expectation.
struct Replay {
  int replayed = 0, failed = 0;
  std::string failedNames;

  void Differs(const BlitTableCase& c, const std::string& why) {
    failedNames += " " + c.name;
    // The first few in full; the count tells the rest.
    if (++failed <= 40) ADD_FAILURE() << FormatBlitCase(c) << "\n  " << why;
  }
};

// Draws every case of a table file; `judge` compares what was drawn with what the file recorded.
template <typename Judge>
Replay ReplayTable(const std::string& path, Judge& judge) {
  Replay replay;
  std::ifstream table(path);
  EXPECT_TRUE(table.is_open()) << path << " is missing next to the test";
  std::string line;
  while (std::getline(table, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    BlitTableCase c;
    BlitTableOutcome expected, actual;
    if (!ParseBlitLine(line, &c, &expected)) {
      EXPECT_TRUE(line.empty() || line[0] == '#') << "unreadable line: " << line;
      continue;
    }
    if (!judge.Replays(c)) continue;
    if (!RunBlitCase(c, &actual)) {
      ADD_FAILURE() << "case could not be drawn: " << line;
      continue;
    }
    ++replay.replayed;
    const std::string why = judge.Compare(c, expected, actual);
    if (!why.empty()) replay.Differs(c, why);
  }
  EXPECT_EQ(replay.failed, 0) << "of " << replay.replayed << " cases:" << replay.failedNames;
  return replay;
}

std::string AsRecorded(const BlitTableOutcome& expected, const BlitTableOutcome& actual) {
  if (actual.result == expected.result && actual.map == expected.map) return "";
  return "recorded: " + std::to_string(expected.result) + " " + expected.map + "\n  drawn:    " +
         std::to_string(actual.result) + " " + actual.map;
}

struct EveryCaseAsRecorded {
  bool Replays(const BlitTableCase&) const { return true; }
  std::string Compare(const BlitTableCase&, const BlitTableOutcome& expected, const BlitTableOutcome& actual) const {
    return AsRecorded(expected, actual);
  }
};

TEST(BlitTable, EveryRecordedCaseDrawsAsRecorded) {
  EveryCaseAsRecorded judge;
  const Replay replay = ReplayTable("data/blit_table.txt", judge);
  // The table holds thousands of cases; a short read would pass on nothing.
  EXPECT_GT(replay.replayed, 3000);
}

// Shrinks to one and two pixels under every raster operation from every format, and unscaled parts of
// run-length pictures with skips.
TEST(BlitTable, ShrinksAndRunLengthPartsDrawAsRecorded) {
  EveryCaseAsRecorded judge;
  const Replay replay = ReplayTable("data/blit_table_shrinks.txt", judge);
  EXPECT_GT(replay.replayed, 4000);
}

// Where a rectangle's mapping needs more than 32 bits: an end of a rectangle (start + extent, one past it, the
// mirrored start - extent, or a bottom-up picture's first row, rows - ySrc - height) outside the int range, or
// twice the product of an axis' two extents (the stretch's rounding multiplies by both) at 2^31 or beyond. Wine's
// GDI computes these in 32 bits: there it draws nothing where the picture should show, reports a line count for
// a source that wrapped round onto the picture, reads memory outside the picture (its x86 and x64 builds then
// draw different pixels) or dies (the table's comments). Every case outside this set draws as recorded.
bool BeyondThirtyTwoBits(const BlitTableCase& c) {
  constexpr int64_t kLimit = int64_t{1} << 31;
  auto outside = [](int64_t v) { return v < -kLimit || v >= kLimit; };
  const int64_t starts[] = {c.x, c.y, c.xs, c.ys}, extents[] = {c.w, c.h, c.ws, c.hs};
  for (int i = 0; i < 4; ++i) {
    if (outside(starts[i] + extents[i]) || outside(starts[i] + extents[i] + 1) || outside(starts[i] - extents[i]))
      return true;
  }
  if (outside(kBlitTablePictureRows - int64_t{c.ys} - c.hs)) return true;
  return 2 * std::llabs(int64_t{c.w}) * std::llabs(int64_t{c.ws}) >= kLimit ||
         2 * std::llabs(int64_t{c.h}) * std::llabs(int64_t{c.hs}) >= kLimit;
}

// Within 32 bits the extremes draw as recorded. Beyond, the platform layer maps the rectangles exactly in wider
// arithmetic; what it draws there is checked for what any exact mapping must give: a line count or 0, and no
// pixel that is not one of the picture's (Wine's own drawing there is no expectation, so it is not replayed).
struct ExtremesAsRecordedWithin32Bits {
  int beyond = 0;
  bool Replays(const BlitTableCase& c) const {
#ifdef _WIN32
    return !BeyondThirtyTwoBits(c);
#else
    (void)c;
    return true;
#endif
  }
  std::string Compare(const BlitTableCase& c, const BlitTableOutcome& expected, const BlitTableOutcome& actual) {
    if (!BeyondThirtyTwoBits(c)) return AsRecorded(expected, actual);
    ++beyond;
    if (actual.result != 0 && std::abs(actual.result) != kBlitTablePictureRows)
      return "beyond 32 bits, reports " + std::to_string(actual.result) + ", neither 0 nor the line count";
    if (actual.map.find('#') != std::string::npos)
      return "beyond 32 bits, draws a value that no source pixel has: " + actual.map;
    return "";
  }
};

TEST(BlitTable, ExtremeCoordinatesDrawAsRecordedWithin32Bits) {
  ExtremesAsRecordedWithin32Bits judge;
  const Replay replay = ReplayTable("data/blit_table_extremes.txt", judge);
  EXPECT_GT(replay.replayed - judge.beyond, 1000);
#ifndef _WIN32
  EXPECT_GT(judge.beyond, 1000);
#endif
}

}  // namespace

// Replays the recorded blit table: every StretchDIBits and BitBlt case drawn again here must return what real
// GDI returned and put the same source pixels in the same places.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "blit_table.h"

namespace {

TEST(BlitTable, EveryRecordedCaseDrawsAsRecorded) {
  std::ifstream table("data/blit_table.txt");
  ASSERT_TRUE(table.is_open()) << "data/blit_table.txt is missing next to the test";
  std::string line;
  int replayed = 0, failed = 0;
  std::string failedNames;
  while (std::getline(table, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    BlitTableCase c;
    BlitTableOutcome expected, actual;
    if (!ParseBlitLine(line, &c, &expected)) {
      ASSERT_TRUE(line.empty() || line[0] == '#') << "unreadable line: " << line;
      continue;
    }
    ASSERT_TRUE(RunBlitCase(c, &actual)) << "case could not be drawn: " << line;
    ++replayed;
    if (actual.result != expected.result || actual.map != expected.map) {
      // The first few in full; the count tells the rest.
      failedNames += " " + c.name;
      if (++failed <= 40)
        ADD_FAILURE() << FormatBlitCase(c) << "\n  recorded: " << expected.result << " " << expected.map
                      << "\n  drawn:    " << actual.result << " " << actual.map;
    }
  }
  EXPECT_EQ(failed, 0) << "of " << replayed << " cases:" << failedNames;
  // The table holds thousands of cases; a short read would pass on nothing.
  EXPECT_GT(replayed, 3000);
}

}  // namespace

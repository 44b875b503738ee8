// Replays the palette observations recorded on a real GDI: the entry chosen for every colour on every road onto
// 8-, 4- and 1-bit surfaces (ties, duplicates and short tables included), and the bitmaps made for DCs over them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette_observations.h"
#include "support/live_counts.h"

namespace {

struct Recorded {
  const char* name;
  const char* values;
};

const Recorded kRecorded[] = {
#include "palette_recorded.inc"
};

// The first few places where two index strings (two hex digits per pixel) differ.
std::string Differences(const std::string& expected, const std::string& actual) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i + 1 < expected.size() && i + 1 < actual.size() && shown < 8; i += 2) {
    if (expected.compare(i, 2, actual, i, 2) == 0) continue;
    out += " pixel " + std::to_string(i / 2) + ": want " + expected.substr(i, 2) + " got " + actual.substr(i, 2);
    ++shown;
  }
  return out;
}

TEST(PaletteMatching, AgreesWithTheRecordedGdi) {
  const LiveCounts before = TakeLiveCounts();
  const std::vector<PaletteObservation> observed = ObservePaletteDrawing();
  ExpectSameLiveCounts(before);
  const size_t recorded = sizeof kRecorded / sizeof kRecorded[0];
  ASSERT_EQ(observed.size(), recorded);
  for (size_t i = 0; i < recorded; ++i) {
    SCOPED_TRACE(kRecorded[i].name);
    EXPECT_EQ(observed[i].name, kRecorded[i].name);
    const std::string expected = kRecorded[i].values;
    if (observed[i].values != expected)
      ADD_FAILURE() << "differs:" << Differences(expected, observed[i].values) << "\nwant " << expected << "\ngot  "
                    << observed[i].values;
  }
}

}  // namespace

// Replays the bit-field observations recorded on a real GDI: how every value of a 16- or 32-bit field narrower
// than 5 bits or wider than 8 becomes an 8-bit channel, bits outside the masks included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitfield_observations.h"

namespace {

struct Recorded {
  const char* name;
  const char* values;
};

const Recorded kRecorded[] = {
#include "bitfield_recorded.inc"
};

// The first few field values whose colours (six hex digits each) differ.
std::string Differences(const std::string& expected, const std::string& actual) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i + 5 < expected.size() && i + 5 < actual.size() && shown < 8; i += 6) {
    if (expected.compare(i, 6, actual, i, 6) == 0) continue;
    out += " value " + std::to_string(i / 6) + ": want " + expected.substr(i, 6) + " got " + actual.substr(i, 6);
    ++shown;
  }
  return out;
}

TEST(BitfieldWidening, AgreesWithTheRecordedGdi) {
  const std::vector<BitfieldObservation> observed = ObserveBitfieldWidening();
  const size_t recorded = sizeof kRecorded / sizeof kRecorded[0];
  ASSERT_EQ(observed.size(), recorded);
  for (size_t i = 0; i < recorded; ++i) {
    SCOPED_TRACE(kRecorded[i].name);
    EXPECT_EQ(observed[i].name, kRecorded[i].name);
    EXPECT_EQ(observed[i].values.size(), std::string(kRecorded[i].values).size());
    EXPECT_TRUE(observed[i].values == kRecorded[i].values) << Differences(kRecorded[i].values, observed[i].values);
  }
}

}  // namespace

// Every export onto 32-, 8-, 4- and 1-bit targets, replayed against what a real GDI drew: the same results and the
// same pixels (by digest) on the platform layer and under Wine, x86 and x64.
#include <gtest/gtest.h>

#include "all_exports_observations.h"
#include "support/live_counts.h"

namespace {

struct Recorded {
  const char* name;
  const char* value;
};

const Recorded kRecorded[] = {
#include "all_exports_recorded.inc"
};

TEST(AllExports, DrawWhatTheRecordedGdiDrew) {
  const LiveCounts before = TakeLiveCounts();
  const std::vector<ExportObservation> observed = ObserveAllExports();
  ExpectSameLiveCounts(before);
  const size_t recorded = sizeof kRecorded / sizeof kRecorded[0];
  ASSERT_EQ(observed.size(), recorded) << kAllExportsModule << " and the pictures must be in the working directory";
  int differing = 0;
  for (size_t i = 0; i < recorded; ++i) {
    ASSERT_EQ(observed[i].name, kRecorded[i].name) << "the observations are in a different order than recorded";
    if (observed[i].value == kRecorded[i].value) continue;
    ++differing;
    ADD_FAILURE() << observed[i].name << ": want " << kRecorded[i].value << ", got " << observed[i].value;
  }
  EXPECT_EQ(differing, 0) << "of " << recorded << " observations";
}

}  // namespace

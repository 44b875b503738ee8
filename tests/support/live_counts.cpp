// Live-count snapshots over the platform layer's diagnostics.
#include "support/live_counts.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "qorvel_diagnostics.h"
// The kind is the index into a fixed array of 16, so a longer list of kinds must stop the build.
static_assert(QDIAG_KIND_COUNT <= 16, "LiveCounts holds every kind");
#endif

LiveCounts TakeLiveCounts() {
  LiveCounts snapshot;
#ifndef _WIN32
  for (int kind = 0; kind < QDIAG_KIND_COUNT; ++kind) {
    snapshot.counts[kind] = QdiagLiveCount(static_cast<QdiagKind>(kind));
  }
#endif
  return snapshot;
}

void ExpectSameLiveCounts(const LiveCounts& before) {
#ifndef _WIN32
  const LiveCounts after = TakeLiveCounts();
  for (int kind = 0; kind < QDIAG_KIND_COUNT; ++kind) {
    // Equality also catches a count that fell, as when a call releases something it did not
    // acquire.
    EXPECT_EQ(after.counts[kind], before.counts[kind])
        << "live " << QdiagKindName(static_cast<QdiagKind>(kind)) << " count changed";
  }
#else
  (void)before;
#endif
}

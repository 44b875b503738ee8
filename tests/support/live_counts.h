// Checks that a call left nothing acquired: on the platform layer by its live counts, on Windows not at all.
#pragma once

#include <array>

struct LiveCounts {
  std::array<int, 16> counts{};
};

LiveCounts TakeLiveCounts();

// Expects every kind's live count to equal the snapshot's, naming the kinds that differ.
void ExpectSameLiveCounts(const LiveCounts& before);

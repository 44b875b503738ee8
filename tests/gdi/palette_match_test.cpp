// Replays the palette observations recorded on a real GDI: the entry chosen for every colour on every road onto
// 8-, 4- and 1-bit surfaces (ties, duplicates and short tables included), and the bitmaps made for DCs over them.
#include <gtest/gtest.h>

#include <vector>

#include "palette_observations.h"
#include "support/live_counts.h"
#include "support/recorded_values.h"

namespace {

const RecordedValues kRecorded[] = {
#include "palette_recorded.inc"
};

// Two hex digits, an index, for each pixel.
TEST(PaletteMatching, AgreesWithTheRecordedGdi) {
  const LiveCounts before = TakeLiveCounts();
  const std::vector<PaletteObservation> observed = ObservePaletteDrawing();
  ExpectSameLiveCounts(before);
  ExpectAsRecorded(observed, kRecorded, 2, "pixel");
}

}  // namespace

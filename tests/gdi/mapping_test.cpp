// Coordinate spaces: every mapping observation (points both ways, clip boxes, fills, placed and mirrored pictures,
// visibility and clipping under origins, scales, flips, fixed and isotropic modes, right-to-left layouts and world
// transforms) gives what a real GDI gave.
#include <gtest/gtest.h>

#include <vector>

#include "mapping_observations.h"
#include "support/recorded_values.h"

namespace {

const RecordedValues kRecorded[] = {
#include "mapping_recorded.inc"
};

TEST(Mapping, AgreesWithTheRecordedGdi) {
  const std::vector<MappingObservation> observed = ObserveMappings();
  ExpectAsRecorded(observed, kRecorded, 1, "character");
}

}  // namespace

// Replays the header observations recorded on a real GDI: biPlanes of every value at every depth, pictures of
// no width or height, and bit-field masks with an empty channel, through StretchDIBits, CreateDIBSection and
// CreateDIBitmap.
#include <gtest/gtest.h>

#include "header_observations.h"
#include "support/recorded_values.h"

namespace {

const RecordedValues kRecorded[] = {
#include "header_recorded.inc"
};

TEST(HeaderFields, AgreeWithTheRecordedGdi) { ExpectAsRecorded(ObserveHeaderFields(), kRecorded, 8, "value"); }

}  // namespace

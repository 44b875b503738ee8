// Replays the bit-field observations recorded on a real GDI: how every value of a 16- or 32-bit field narrower
// than 5 bits or wider than 8 becomes an 8-bit channel, bits outside the masks included.
#include <gtest/gtest.h>

#include "bitfield_observations.h"
#include "support/recorded_values.h"

namespace {

const RecordedValues kRecorded[] = {
#include "bitfield_recorded.inc"
};

// Six hex digits, a colour, for each field value.
TEST(BitfieldWidening, AgreesWithTheRecordedGdi) {
  ExpectAsRecorded(ObserveBitfieldWidening(), kRecorded, 6, "value");
}

}  // namespace

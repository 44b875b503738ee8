// Prints the bit-field observations as the recorded table that bitfield_widening_test.cpp replays. Run it on a
// real GDI (under Wine: wine bitfield_record.exe > bitfield_recorded.inc).
#include <cstdio>

#include "bitfield_observations.h"

int main() {
  std::printf("// Recorded under Wine (x86 and x64 agree) by bitfield_record.exe (tests/gdi/bitfield_record.cpp): the\n"
              "// colours a real GDI drew, or the pixels it stored, for each observation of bitfield_observations.cpp.\n");
  for (const BitfieldObservation& o : ObserveBitfieldWidening())
    std::printf("{\"%s\",\n \"%s\"},\n", o.name.c_str(), o.values.c_str());
  return 0;
}

// Prints the mapping observations as the recorded table that mapping_test.cpp replays. Run it on a real GDI
// (under Wine: wine mapping_record.exe | tr -d '\r' > mapping_recorded.inc).
#include <cstdio>

#include "mapping_observations.h"

int main() {
  std::printf("// Recorded under Wine (x86) by mapping_record.exe (tests/gdi/mapping_record.cpp): what a real GDI\n"
              "// gave back for each mapping observation of mapping_observations.cpp.\n");
  for (const MappingObservation& o : ObserveMappings())
    std::printf("{\"%s\",\n \"%s\"},\n", o.name.c_str(), o.values.c_str());
  return 0;
}

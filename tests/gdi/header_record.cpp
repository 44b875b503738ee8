// Prints the header observations as the recorded table that header_fields_test.cpp replays. Run it on a real GDI
// (under Wine: wine header_record.exe > header_recorded.inc).
#include <cstdio>

#include "header_observations.h"

int main() {
  std::printf("// Recorded under Wine (x86 and x64 agree) by header_record.exe (tests/gdi/header_record.cpp): the result,\n"
              "// the bitmap made and the canvas drawn for each observation of header_observations.cpp.\n");
  for (const HeaderObservation& o : ObserveHeaderFields())
    std::printf("{\"%s\",\n \"%s\"},\n", o.name.c_str(), o.values.c_str());
  return 0;
}

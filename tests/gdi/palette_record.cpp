// Prints the palette observations as the recorded table that palette_match_test.cpp replays. Run it on a real
// GDI (under Wine: wine palette_record.exe | tr -d '\r' > palette_recorded.inc).
#include <cstdio>

#include "palette_observations.h"

int main() {
  std::printf("// Recorded under Wine (x86) by palette_record.exe (tests/gdi/palette_record.cpp): what a real GDI\n"
              "// read back for each palette observation of palette_observations.cpp.\n");
  for (const PaletteObservation& o : ObservePaletteDrawing())
    std::printf("{\"%s\",\n \"%s\"},\n", o.name.c_str(), o.values.c_str());
  return 0;
}

// Prints the all-exports observations as the recorded table that all_exports_test.cpp replays. Run it on a real
// GDI from the test directory (under Wine: wine all_exports_record.exe | tr -d '\r' > all_exports_recorded.inc).
#include <cstdio>

#include "all_exports_observations.h"

int main() {
  const std::vector<ExportObservation> observed = ObserveAllExports();
  if (observed.empty()) {
    std::fprintf(stderr, "%s not found\n", kAllExportsModule);
    return 1;
  }
  std::printf(
      "// Recorded under Wine (x86) by all_exports_record.exe (tests/products/all_exports_record.cpp; its output\n"
      "// with Windows line ends removed): the result and pixel digest of every drawing of\n"
      "// all_exports_observations.cpp.\n");
  for (const ExportObservation& o : observed) std::printf("{\"%s\", \"%s\"},\n", o.name.c_str(), o.value.c_str());
  return 0;
}

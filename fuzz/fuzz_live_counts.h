// The platform layer's live counts around one fuzz input: a target that acquires something and does not release
// it aborts, naming the kind, so the fuzzer keeps the input. POSIX only; Windows has no such counts.
#pragma once

#ifndef _WIN32
#include <cstdio>
#include <cstdlib>

#include "qorvel_diagnostics.h"

struct Counts {
  int values[QDIAG_KIND_COUNT];
};

inline Counts TakeCounts() {
  Counts counts;
  for (int kind = 0; kind < QDIAG_KIND_COUNT; ++kind) counts.values[kind] = QdiagLiveCount(QdiagKind(kind));
  return counts;
}

inline void AbortUnlessSame(const Counts& before) {
  const Counts after = TakeCounts();
  for (int kind = 0; kind < QDIAG_KIND_COUNT; ++kind) {
    if (after.values[kind] != before.values[kind]) {
      std::fprintf(stderr, "live %s count went from %d to %d\n", QdiagKindName(QdiagKind(kind)),
                   before.values[kind], after.values[kind]);
      std::abort();
    }
  }
}
#endif

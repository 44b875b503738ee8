// The GDI and USER operations that one piece of code makes, read from the platform layer's trace (POSIX only).
#pragma once

#include <string>
#include <vector>

#include "qorvel_diagnostics.h"

// Runs `call` with the trace on and returns what it recorded, in call order.
template <typename Call>
std::vector<QdiagTraceEntry> TraceOf(const Call& call) {
  QdiagTraceClear();
  QdiagTraceEnable(1);
  call();
  QdiagTraceEnable(0);
  std::vector<QdiagTraceEntry> entries;
  for (int i = 0; i < QdiagTraceCount(); ++i) entries.push_back(*QdiagTraceAt(i));
  QdiagTraceClear();
  return entries;
}

// The entries of one operation.
inline std::vector<QdiagTraceEntry> OnlyOperation(const std::vector<QdiagTraceEntry>& entries, const char* name) {
  std::vector<QdiagTraceEntry> kept;
  for (const QdiagTraceEntry& entry : entries) {
    if (std::string(entry.operation) == name) kept.push_back(entry);
  }
  return kept;
}

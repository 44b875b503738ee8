// Every export drawn onto 32-, 8-, 4- and 1-bit targets, and the info exports' answers: one line per drawing,
// recorded once on a real GDI and replayed on every system.
#pragma once

#include <string>
#include <vector>

struct ExportObservation {
  std::string name;   // the export, its picture and its target
  std::string value;  // the result and a digest of the target's pixels, or the info export's answers
};

// The resource module (all-exports.dll) and the picture files (all-exports/) in the working directory.
constexpr const char* kAllExportsModule = "all-exports.dll";

// Every observation, in a fixed order; empty when the module cannot be loaded.
std::vector<ExportObservation> ObserveAllExports();

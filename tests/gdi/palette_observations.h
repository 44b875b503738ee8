// Drawing onto surfaces of 8 bits or fewer and reading back which colour-table entries GDI chose: the same
// observations are recorded once on a real GDI and replayed on every system.
#pragma once

#include <string>
#include <vector>

struct PaletteObservation {
  std::string name;    // the target, the operation and what was drawn
  std::string values;  // what was read back, as text
};

// Every observation, in a fixed order; each one creates and deletes its own objects.
std::vector<PaletteObservation> ObservePaletteDrawing();

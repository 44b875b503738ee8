// Drawing and clipping through a DC's coordinate spaces (mapping modes, window and viewport, world transform,
// right-to-left layout) and reading back where GDI put the pixels: the same observations are recorded once on a
// real GDI and replayed on every system.
#pragma once

#include <string>
#include <vector>

struct MappingObservation {
  std::string name;    // the mapping and what was asked of it
  std::string values;  // what came back, as text
};

// Every observation, in a fixed order; each mapping gets DCs of its own.
std::vector<MappingObservation> ObserveMappings();

// Drawing 16- and 32-bit bit-field pictures whose channels are narrower than 5 bits or wider than 8, with and
// without bits outside the colour masks, and reading back the 8-bit channels GDI made of every field value (and
// the fields it made of every 8-bit channel, drawing into such a section): the same observations are recorded
// once on a real GDI and replayed on every system.
#pragma once

#include <string>
#include <vector>

struct BitfieldObservation {
  std::string name;    // depth, masks, the channel whose every value was drawn, and what else was set
  std::string values;  // what was read back for each value in value order: RRGGBB hex, or the stored pixel
};

// Every observation, in a fixed order; each one creates and deletes its own objects.
std::vector<BitfieldObservation> ObserveBitfieldWidening();

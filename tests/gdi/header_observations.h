// What the calls that take a BITMAPINFO make of header fields beyond the picture's shape: biPlanes 0, 1, 2 and
// 65535 at every depth, pictures of no width or no height, and bit-field masks with a channel of no bits. Each
// observation draws (or creates and then draws) a small picture onto a canvas and reads back the call's result,
// what the bitmap it made reports, and the canvas: recorded once on a real GDI and replayed on every system.
#pragma once

#include <string>
#include <vector>

struct HeaderObservation {
  std::string name;    // the call, the picture's format and the field that varies
  std::string values;  // 8-digit hex values: the result, the bitmap's fields where there is one, the canvas
};

// Every observation, in a fixed order; each one creates and deletes its own objects.
std::vector<HeaderObservation> ObserveHeaderFields();

// The sizes of bitmap that Wine makes, whatever the memory: wider, taller or larger ones it refuses outright.
#pragma once

namespace qp {

// Whether Wine makes a bitmap of width x height pixels (both positive) of bitCount bits: a DIB section (also one
// made compatible with a DC that holds a DIB section), or a device-dependent bitmap.
bool BitmapWithinGdiLimits(int width, int height, int bitCount, bool isDib);

}  // namespace qp

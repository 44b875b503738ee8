// How far the run-length rows of a picture reach within the bytes that hold them: which rows their records
// finish, and whether the end-of-bitmap record comes before the last row or at all.
#pragma once

#include <cstdint>

struct RunLengthExtent {
  uint64_t rowsFinished;  // rows the records end: by end of line, by a delta's rows, all of them at end of bitmap
  uint64_t rowReached;    // the row (from 1) in which the records stop: end of bitmap, or the bytes run out
  bool endOfBitmap;       // the end-of-bitmap record was seen
};

// Walks the records of RLE8 (fourBit false) or RLE4 rows in the `size` bytes at `rows`, for a picture of
// rowCount rows. Reads nothing outside them; stops at the end of bitmap or once rowCount rows are finished.
RunLengthExtent WalkRunLength(const uint8_t* rows, uint64_t size, bool fourBit, uint64_t rowCount);

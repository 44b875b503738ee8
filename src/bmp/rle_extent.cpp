// The records of run-length rows, followed only for their lengths and the rows they end.
#include "bmp/rle_extent.h"

#include <algorithm>

RunLengthExtent WalkRunLength(const uint8_t* rows, uint64_t size, bool fourBit, uint64_t rowCount) {
  RunLengthExtent extent{0, 0, false};
  uint64_t finished = 0;
  uint64_t at = 0;
  while (size - at >= 2 && finished < rowCount) {
    const unsigned count = rows[at], code = rows[at + 1];
    at += 2;
    if (count != 0) continue;  // an encoded run
    if (code == 0) {
      ++finished;  // end of line
    } else if (code == 1) {
      extent.endOfBitmap = true;
      extent.rowsFinished = rowCount;
      extent.rowReached = std::min(finished + 1, rowCount);
      return extent;
    } else if (code == 2) {
      if (size - at < 2) break;  // a delta cut short moves nothing
      finished += rows[at + 1];
      at += 2;
    } else {
      const uint64_t bytes = fourBit ? (code + 1) / 2 : code;
      at += std::min<uint64_t>(size - at, (bytes + 1) / 2 * 2);  // literal runs are padded to a whole 16-bit word
    }
  }
  extent.rowsFinished = std::min(finished, rowCount);
  extent.rowReached = std::min(finished + 1, rowCount);
  return extent;
}

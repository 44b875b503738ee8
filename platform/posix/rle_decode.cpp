// The run-length decoder. The data is a sequence of two-byte records: a run (a count and the index, or for four
// bits two indices taking turns), or an escape (0, then 0 end of line, 1 end of picture, 2 a move of two more
// bytes, 3 or more a literal of that many indices padded to an even length).
//
// What GDI shows of data that stops early (the "cut" cases of tests/gdi/data/blit_table.txt, every length of
// three streams): when the picture is copied unscaled from its origin, keeping its skipped pixels as holes, the
// pixels of a row appear only once the row is finished by an end of line, an end of picture or a move, and the
// row still open when the bytes run out is dropped whole (cut3 shows nothing, cut14 the first row). A move whose
// two bytes are missing still finishes its row (cut4, cut24). Drawn any other way, the picture keeps every
// pixel decoded before the cut (cutx1: the one run of r8h/3 shows).
#include "rle_decode.h"

#include <algorithm>
#include <cstring>

namespace qp {

namespace {

struct Record {
  enum Kind { kRun, kLiteral, kEndOfLine, kEndOfPicture, kMove, kCutMove } kind = kRun;
  int count = 0;                    // kRun, kLiteral: pixels
  uint8_t value = 0;                // kRun: the index (or pair of indices)
  const uint8_t* literal = nullptr; // kLiteral: the packed indices
  int right = 0, up = 0;            // kMove
};

// Reads whole records; a record that does not fit in the bytes left ends the stream.
class RleCursor {
 public:
  RleCursor(const uint8_t* data, uint32_t size, bool fourBits) : data_(data), size_(size), fourBits_(fourBits) {}

  uint32_t position() const { return position_; }
  void Seek(uint32_t position) { position_ = position; }

  bool Next(Record* record) {
    if (Left() < 2) return false;
    const uint8_t first = data_[position_], second = data_[position_ + 1];
    position_ += 2;
    *record = Record{};
    if (first != 0) {
      record->kind = Record::kRun;
      record->count = first;
      record->value = second;
      return true;
    }
    switch (second) {
      case 0: record->kind = Record::kEndOfLine; return true;
      case 1: record->kind = Record::kEndOfPicture; return true;
      case 2:
        if (Left() < 2) {
          record->kind = Record::kCutMove;
          return true;
        }
        record->kind = Record::kMove;
        record->right = data_[position_];
        record->up = data_[position_ + 1];
        position_ += 2;
        return true;
      default: {
        const uint32_t bytes = fourBits_ ? (second + 1u) / 2 : second;
        // The padding byte may lie past the end (cutx7: r8h/21 shows its last literal).
        if (Left() < bytes) return false;
        const uint32_t padded = bytes + (bytes & 1);
        record->kind = Record::kLiteral;
        record->count = second;
        record->literal = data_ + position_;
        position_ += padded;
        return true;
      }
    }
  }

 private:
  uint32_t Left() const { return position_ < size_ ? size_ - position_ : 0; }

  const uint8_t* data_;
  uint32_t size_;
  uint32_t position_ = 0;
  bool fourBits_;
};

// Writes the pixels of one row, already cut to the picture's width, into the target.
class RowWriter {
 public:
  RowWriter(const RleTarget& target, int height, bool fourBits)
      : target_(target), height_(height), fourBits_(fourBits) {}

  // Pixels [x, x + count) of the row counted from the bottom, from a run or a literal, cut to the region: whole
  // spans at a time (memset and memcpy at 8 bits), since a picture's pixels all pass through here.
  void PutRecord(const Record& record, int rowFromBottom, int x, int count) const {
    const RECT& region = target_.region;
    const int y = height_ - 1 - rowFromBottom;
    if (y < region.top || y >= region.bottom) return;
    const int first = std::max<int>(x, region.left), last = std::min<int>(x + count, region.right);
    if (first >= last) return;
    const ptrdiff_t row = y - region.top;
    const size_t n = static_cast<size_t>(last - first);
    const int skip = first - x;  // pixels of the record left of the region
    uint8_t* out = target_.pixels + (row * target_.pixelStride + (first - region.left));
    if (target_.written) std::memset(target_.written + (row * target_.writtenStride + (first - region.left)), 1, n);
    if (record.kind == Record::kRun) {
      if (!fourBits_) {
        std::memset(out, record.value, n);
        return;
      }
      // Two indices taking turns, the high nibble first (a run of one colour repeats it in both).
      const uint8_t even = record.value >> 4, odd = record.value & 0x0F;
      if (even == odd) {
        std::memset(out, even, n);
        return;
      }
      for (size_t k = 0; k < n; ++k) out[k] = ((skip + k) & 1) ? odd : even;
      return;
    }
    const uint8_t* in = record.literal;
    if (!fourBits_) {
      std::memcpy(out, in + skip, n);
      return;
    }
    // Whole bytes of two indices after an odd start.
    size_t k = 0, i = static_cast<size_t>(skip);
    if (i & 1) out[k++] = in[i++ / 2] & 0x0F;
    for (; k + 2 <= n; k += 2, i += 2) {
      const uint8_t pair = in[i / 2];
      out[k] = pair >> 4;
      out[k + 1] = pair & 0x0F;
    }
    if (k < n) out[k] = in[i / 2] >> 4;
  }

 private:
  const RleTarget& target_;
  int height_;
  bool fourBits_;
};

}  // namespace

void RleDecode(const uint8_t* data, uint32_t size, int width, int height, bool fourBits, const RleTarget& target) {
  RleCursor cursor(data, size, fourBits);
  const RowWriter writer(target, height, fourBits);
  int row = 0;  // from the bottom
  int x = 0;
  // The open row: its records start at rowStart, its first pixel at column rowX.
  uint32_t rowStart = 0;
  int rowX = 0;
  // Draws the open row's records, from rowStart up to (not including) the record that finished it.
  auto finishRow = [&](uint32_t end) {
    RleCursor replay(data, size, fourBits);
    replay.Seek(rowStart);
    int column = rowX;
    Record record;
    while (replay.position() < end && replay.Next(&record)) {
      const int count = std::min(record.count, width - column);
      writer.PutRecord(record, row, column, count);
      column += count;
    }
  };
  Record record;
  for (;;) {
    const uint32_t recordStart = cursor.position();
    if (!cursor.Next(&record)) {
      if (!target.dropOpenRow) finishRow(recordStart);
      return;
    }
    switch (record.kind) {
      case Record::kRun:
      case Record::kLiteral:
        // Runs stop at the row's end; the rest of them is lost.
        x += std::min(record.count, width - x);
        continue;
      case Record::kEndOfLine:
        finishRow(recordStart);
        x = 0;
        ++row;
        break;
      case Record::kEndOfPicture:
      case Record::kCutMove:
        finishRow(recordStart);
        return;
      case Record::kMove:
        finishRow(recordStart);
        x = std::min(x + record.right, width);
        row += record.up;
        break;
    }
    if (row >= height) return;
    rowStart = cursor.position();
    rowX = x;
  }
}

}  // namespace qp

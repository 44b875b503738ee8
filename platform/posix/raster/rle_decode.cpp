// The run-length decoder. The data is a sequence of two-byte records: a run (a count and the index, or for four
// bits two indices taking turns), or an escape (0, then 0 end of line, 1 end of picture, 2 a move of two more
// bytes, 3 or more a literal of that many indices padded to an even length).
//
// What Wine shows of data that stops early (the "cut" cases of tests/gdi/data/blit_table.txt, every length of
// three streams): when the picture is copied unscaled from its origin, keeping its skipped pixels as holes, the
// pixels of a row appear only once the row is finished by an end of line, an end of picture or a move, and the
// row still open when the bytes run out is dropped whole (cut3 shows nothing, cut14 the first row). A move whose
// two bytes are missing still finishes its row (cut4, cut24). Drawn any other way, the picture keeps every
// pixel decoded before the cut (cutx1: the one run of r8h/3 shows).
#include "raster/rle_decode.h"

#include "raster/rle_decode_colors.h"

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

// Index i as stored in the target: itself at one byte a pixel, or its colour.
struct ByteIndex {
  uint8_t operator()(uint8_t index) const { return index; }
};
struct IndexColor {
  const uint32_t* colors;
  uint32_t operator()(uint8_t index) const { return colors[index]; }
};

// The n pixels of a run or a literal from pixel `skip` of it on. Whole spans at a time (memset and memcpy at 8
// bits, fills and table lookups at 32), since a picture's pixels all pass through here.
template <typename Pixel, typename Store>
void PutSpan(const Record& record, bool fourBits, size_t skip, size_t n, Store store, Pixel* out) {
  if (record.kind == Record::kRun) {
    if (!fourBits) {
      std::fill_n(out, n, store(record.value));
      return;
    }
    // Two indices taking turns, the high nibble first (a run of one colour repeats it in both).
    const Pixel even = store(record.value >> 4), odd = store(record.value & 0x0F);
    if (even == odd) {
      std::fill_n(out, n, even);
      return;
    }
    size_t k = 0;
    if (skip & 1) out[k++] = odd;
    for (; k + 2 <= n; k += 2) {
      out[k] = even;
      out[k + 1] = odd;
    }
    if (k < n) out[k] = even;
    return;
  }
  const uint8_t* in = record.literal;
  if (!fourBits) {
    if constexpr (sizeof(Pixel) == 1) {
      std::memcpy(out, in + skip, n);
    } else {
      // Four indices a read.
      in += skip;
      size_t k = 0;
      for (; k + 4 <= n; k += 4) {
        uint32_t four;
        std::memcpy(&four, in + k, 4);
        const Pixel a = store(four & 0xFF), b = store((four >> 8) & 0xFF), c = store((four >> 16) & 0xFF),
                    d = store(four >> 24);
        out[k] = a;
        out[k + 1] = b;
        out[k + 2] = c;
        out[k + 3] = d;
      }
      for (; k < n; ++k) out[k] = store(in[k]);
    }
    return;
  }
  // Whole bytes of two indices after an odd start.
  size_t k = 0, i = skip;
  if (i & 1) out[k++] = store(in[i++ / 2] & 0x0F);
  for (; k + 2 <= n; k += 2, i += 2) {
    const uint8_t pair = in[i / 2];
    out[k] = store(pair >> 4);
    out[k + 1] = store(pair & 0x0F);
  }
  if (k < n) out[k] = store(in[i / 2] >> 4);
}

// Writes the pixels of one row, already cut to the picture's width, into the target.
class RowWriter {
 public:
  RowWriter(const RleTarget& target, int height, bool fourBits)
      : target_(target), height_(height), fourBits_(fourBits) {}

  // Pixels [x, x + count) of the row counted from the bottom, from a run or a literal, cut to the region; those
  // from `from` on when it is given.
  void PutRecord(const Record& record, int rowFromBottom, int x, int count, int from = 0) const {
    const RECT& region = target_.region;
    const int y = height_ - 1 - rowFromBottom;
    if (y < region.top || y >= region.bottom) return;
    const int first = std::max<int>({x, from, region.left}), last = std::min<int>(x + count, region.right);
    if (first >= last) return;
    const ptrdiff_t row = y - region.top;
    const size_t n = static_cast<size_t>(last - first);
    const size_t skip = static_cast<size_t>(first - x);  // pixels of the record left of the region
    const ptrdiff_t column = first - region.left;
    if (target_.colors) {
      uint8_t* out = target_.pixels + (row * target_.pixelStride + column * 4);
      PutSpan(record, fourBits_, skip, n, IndexColor{target_.colors}, reinterpret_cast<uint32_t*>(out));
      return;
    }
    if (target_.written) std::memset(target_.written + (row * target_.writtenStride + column), 1, n);
    PutSpan(record, fourBits_, skip, n, ByteIndex{}, target_.pixels + (row * target_.pixelStride + column));
  }

 private:
  const RleTarget& target_;
  int height_;
  bool fourBits_;
};

// The length of the data up to the end of the last record that finishes a row (an end of line, an end of
// picture or a move): what remains after it is the row still open when the bytes run out. Reads records as
// RleCursor does, with the run and literal steps free of branches, since every record passes through here.
uint32_t FinishedLength(const uint8_t* data, uint32_t size, bool fourBits) {
  uint32_t position = 0, finished = 0;
  while (position < size && size - position >= 2) {
    const uint8_t first = data[position], second = data[position + 1];
    const uint32_t left = size - position - 2;
    if (first == 0 && second < 3) {
      if (second == 2 && left >= 2) {
        position += 4;
        finished = position;
        continue;
      }
      finished = position + 2;
      if (second != 0) break;  // an end of picture, or a move cut short
      position += 2;
      continue;
    }
    const bool literal = first == 0;
    const uint32_t bytes = fourBits ? (second + 1u) / 2 : second;
    if (literal && left < bytes) break;
    position += 2 + (literal ? bytes + (bytes & 1) : 0);
  }
  return finished;
}

}  // namespace

void RleWalk(const uint8_t* data, uint32_t size, int width, int height, bool fourBits, RleSpanSink& sink) {
  RleCursor cursor(data, size, fourBits);
  int row = 0;  // from the bottom
  int x = 0;
  // The pixel a 4-bit run fills after itself (see RleDecode), passed on unless the next record draws over it.
  RleSpan pending;
  bool hasPending = false;
  auto flushPending = [&]() {
    if (hasPending) sink.Put(pending);
    hasPending = false;
  };
  Record record;
  while (cursor.Next(&record)) {
    switch (record.kind) {
      case Record::kRun:
      case Record::kLiteral: {
        const int count = std::min(record.count, width - x);
        hasPending = false;
        if (count > 0) {
          RleSpan span;
          span.rowFromBottom = row;
          span.x = x;
          span.count = count;
          span.literal = record.kind == Record::kLiteral ? record.literal : nullptr;
          span.value = record.value;
          sink.Put(span);
          if (fourBits && !span.literal && ((x + count) & 1) && x + count < width) {
            pending = span;
            pending.x = x + count;
            pending.count = 1;
            pending.skip = count;
            hasPending = true;
          }
        }
        x += count;
        continue;
      }
      case Record::kEndOfLine:
        flushPending();
        x = 0;
        ++row;
        break;
      case Record::kEndOfPicture:
      case Record::kCutMove:
        flushPending();
        return;
      case Record::kMove:
        flushPending();
        x = std::min(x + record.right, width);
        row += record.up;
        break;
    }
    if (row >= height) return;
  }
  flushPending();
}

void RleDecode(const uint8_t* data, uint32_t size, int width, int height, bool fourBits, const RleTarget& target) {
  if (target.colors && RleDecodeColors(data, size, width, height, fourBits, target)) return;
  // Dropping the open row is reading no further than the last finished one; every row read is then drawn as
  // it is decoded.
  if (target.dropOpenRow) size = FinishedLength(data, size, fourBits);
  RleCursor cursor(data, size, fourBits);
  const RowWriter writer(target, height, fourBits);
  int row = 0;  // from the bottom
  int x = 0;
  Record record;
  while (cursor.Next(&record)) {
    switch (record.kind) {
      case Record::kRun:
      case Record::kLiteral: {
        // Runs stop at the row's end; the rest of them is lost.
        const int count = std::min(record.count, width - x);
        writer.PutRecord(record, row, x, count);
        // A 4-bit run whose last pixel opens a byte (an even column) fills that byte: the pixel after it takes
        // the run's next index too, where the skipped pixels are painted (r4h row 1, r4o row 2 in
        // tests/gdi/data/blit_table_shrinks.txt; not where they are kept: part531). The next record still
        // starts right after the run.
        if (fourBits && record.kind == Record::kRun && !target.keepHoles && ((x + count) & 1) && x + count < width)
          writer.PutRecord(record, row, x, count + 1, x + count);
        x += count;
        continue;
      }
      case Record::kEndOfLine:
        x = 0;
        ++row;
        break;
      case Record::kEndOfPicture:
      case Record::kCutMove:
        return;
      case Record::kMove:
        x = std::min(x + record.right, width);
        row += record.up;
        break;
    }
    if (row >= height) return;
  }
}

}  // namespace qp

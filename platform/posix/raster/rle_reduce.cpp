// Run-length pictures reduced record by record. The destination's visible columns are kept in the order of
// their source runs, one entry for the columns that share a run; a stretch of set pixels finds the columns it meets by a binary search, and ANDs its values
// into an accumulator per column for the row being read, counting the pixels it covers. When the data leaves a
// row, the row's accumulators go into those of each band of destination rows (rows with the same source run)
// whose run holds it. A band is written out once the data has passed its run: where it counted fewer pixels than
// its runs cover, some were skipped, and index 0 joins the AND. Rows and pixels the data never reaches cost
// nothing but that count.
#include "raster/rle_reduce.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/rle_decode.h"

namespace qp {

namespace {

// A run of destination rows taking the same source rows, with what the rows read so far gave its columns.
struct Band {
  int64_t firstRow = 0, lastRow = 0;  // destination rows [firstRow, lastRow]
  SourceRun rows;                     // the source rows, as displayed
  std::vector<uint32_t> values;       // per column run (in source order): the AND so far
  std::vector<int64_t> covered;       // per column run: the source pixels counted so far
};

class Reducer final : public RleSpanSink {
 public:
  Reducer(const Surface& dst, const AxisMap& x, const PixelRange& columns, const AxisMap& y, const PixelRange& rows,
          int height, bool fourBits, const uint32_t* indexValues, const RopData& rop)
      : dst_(dst), columns_(columns), height_(height), fourBits_(fourBits), index_(indexValues), rop_(rop) {
    const int64_t n = columns.size();
    mirrored_ = x.mirrored;
    for (int64_t i = 0; i < n; ++i) {
      // Source order: the destination's, or its reverse when the blit mirrors the columns. Columns that take
      // the same source columns (an enlargement) are one entry.
      const SourceRun run = SourceOf(x, mirrored_ ? columns.high - 1 - i : columns.low + i);
      if (!firsts_.empty() && firsts_.back() == run.first && ends_.back() == run.first + run.count) {
        ++groupEnds_.back();
        continue;
      }
      firsts_.push_back(run.first);
      ends_.push_back(run.first + run.count);
      groupEnds_.push_back(i + 1);
    }
    rowValues_.assign(firsts_.size(), ~0u);
    rowCovered_.assign(firsts_.size(), 0);
    out_.resize(static_cast<size_t>(n));
    scratch_.resize(static_cast<size_t>(n));
    // Bands in the data's order: the highest source rows (the picture's bottom) first.
    for (int64_t r = rows.low; r < rows.high; ++r) {
      const SourceRun run = SourceOf(y, r);
      if (!bands_.empty() && bands_.back().rows.first == run.first && bands_.back().rows.count == run.count &&
          bands_.back().lastRow == r - 1) {
        bands_.back().lastRow = r;
        continue;
      }
      Band band;
      band.firstRow = band.lastRow = r;
      band.rows = run;
      bands_.push_back(std::move(band));
    }
    std::stable_sort(bands_.begin(), bands_.end(),
                     [](const Band& a, const Band& b) { return a.rows.first > b.rows.first; });
  }

  void Put(const RleSpan& span) override {
    const int64_t row = height_ - 1 - span.rowFromBottom;
    if (row != currentRow_) FinishRow(row);
    const int64_t a = span.x, b = int64_t{span.x} + span.count;
    size_t j = static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), a) - ends_.begin());
    for (; j < firsts_.size() && firsts_[j] < b; ++j) {
      const int64_t from = std::max(a, firsts_[j]), to = std::min(b, ends_[j]);
      if (from >= to) continue;
      rowValues_[j] &= SpanValue(span, from, to);
      rowCovered_[j] += to - from;
      touchedLow_ = std::min(touchedLow_, j);
      touchedHigh_ = std::max(touchedHigh_, j + 1);
    }
  }

  // Ends the walk: the last row read, then every band not yet written.
  void Finish() {
    FinishRow(-1);
    while (next_ < bands_.size()) WriteBand(bands_[next_++]);
  }

 private:
  // The AND of the values of the span's pixels [from, to).
  uint32_t SpanValue(const RleSpan& span, int64_t from, int64_t to) const {
    const int64_t first = span.skip + (from - span.x), last = span.skip + (to - span.x);  // within the record
    if (!span.literal) {
      if (!fourBits_) return index_[span.value];
      const uint32_t even = index_[span.value >> 4], odd = index_[span.value & 0x0F];
      if (last - first >= 2) return even & odd;
      return (first & 1) ? odd : even;
    }
    uint32_t value = ~0u;
    for (int64_t k = first; k < last; ++k) {
      const uint8_t index = fourBits_ ? static_cast<uint8_t>((k & 1) ? span.literal[k / 2] & 0x0F
                                                                     : span.literal[k / 2] >> 4)
                                      : span.literal[k];
      value &= index_[index];
    }
    return value;
  }

  // The data leaves the row it was reading for `nextRow` (-1: the data ends). Bands whose runs lie wholly
  // below the next row are written; the row read goes into the bands holding it.
  void FinishRow(int64_t nextRow) {
    if (currentRow_ >= 0 && touchedLow_ < touchedHigh_) {
      for (size_t k = next_; k < bands_.size(); ++k) {
        Band& band = bands_[k];
        if (band.rows.first > currentRow_) continue;
        if (band.rows.first + band.rows.count <= currentRow_) break;
        if (band.values.empty()) {
          band.values.assign(firsts_.size(), ~0u);
          band.covered.assign(firsts_.size(), 0);
        }
        for (size_t j = touchedLow_; j < touchedHigh_; ++j) {
          band.values[j] &= rowValues_[j];
          band.covered[j] += rowCovered_[j];
        }
      }
      std::fill(rowValues_.begin() + static_cast<ptrdiff_t>(touchedLow_),
                rowValues_.begin() + static_cast<ptrdiff_t>(touchedHigh_), ~0u);
      std::fill(rowCovered_.begin() + static_cast<ptrdiff_t>(touchedLow_),
                rowCovered_.begin() + static_cast<ptrdiff_t>(touchedHigh_), 0);
    }
    touchedLow_ = SIZE_MAX;
    touchedHigh_ = 0;
    currentRow_ = nextRow;
    while (next_ < bands_.size() && (nextRow < 0 || bands_[next_].rows.first > nextRow)) WriteBand(bands_[next_++]);
  }

  void WriteBand(Band& band) {
    const size_t n = out_.size();
    for (size_t j = 0, i = 0; j < firsts_.size(); ++j) {
      uint32_t value = band.values.empty() ? ~0u : band.values[j];
      const int64_t covered = band.values.empty() ? 0 : band.covered[j];
      // Pixels the data skipped, or never reached, are index 0.
      if (covered < (ends_[j] - firsts_[j]) * band.rows.count) value &= index_[0];
      for (; i < static_cast<size_t>(groupEnds_[j]); ++i) out_[mirrored_ ? n - 1 - i : i] = value;
    }
    for (int64_t r = band.firstRow; r <= band.lastRow; ++r)
      BlitPutRow(dst_, static_cast<int>(columns_.low), static_cast<int>(r), static_cast<int>(n), out_.data(), rop_,
                 scratch_.data());
    std::vector<uint32_t>().swap(band.values);
    std::vector<int64_t>().swap(band.covered);
  }

  const Surface& dst_;
  PixelRange columns_;
  int height_;
  bool fourBits_;
  const uint32_t* index_;
  const RopData& rop_;
  bool mirrored_ = false;
  std::vector<int64_t> firsts_, ends_;  // the columns' distinct source runs, in source order
  std::vector<int64_t> groupEnds_;       // past the last column (counted in source order) taking each run
  std::vector<uint32_t> rowValues_;
  std::vector<int64_t> rowCovered_;
  size_t touchedLow_ = SIZE_MAX, touchedHigh_ = 0;  // the columns the row being read reached
  int64_t currentRow_ = -1;
  std::vector<Band> bands_;
  size_t next_ = 0;  // the first band not yet written
  std::vector<uint32_t> out_, scratch_;
};

}  // namespace

bool RleBlitReduced(const Surface& dst, const RECT& visible, const AxisMap& x, const AxisMap& y,
                    const DibHeader& header, const BITMAPINFO* info, const void* bits, UINT usage,
                    const PALETTEENTRY* dcPalette, int dcPaletteCount, const RopData& rop,
                    const BlitOptions& options) {
  const PixelRange columns = DrawnPixels(x, visible.left, visible.right);
  const PixelRange rows = DrawnPixels(y, visible.top, visible.bottom);
  if (columns.size() <= 0 || rows.size() <= 0) return true;
  // The colours as the band road gives them: its 8-bit surface of the picture's table.
  Surface band;
  if (!DibIndexSurface(info, usage, header, dcPalette, dcPaletteCount, &band)) return false;
  uint32_t indexValues[256];
  BlitIndexValues(dst, band, header.bitCount, options, indexValues);
  Reducer reducer(dst, x, columns, y, rows, header.height, header.compression == BI_RLE4, indexValues, rop);
  RleWalk(static_cast<const uint8_t*>(bits), header.sizeImage, header.width, header.height,
          header.compression == BI_RLE4, reducer);
  reducer.Finish();
  return true;
}

}  // namespace qp

// QDIB_Draw: which pixels of a bitmap resource reach the device context for each cell grid.
#include <string>

#include "resource/expected_cell.h"
#include "resource/resource_fixture.h"
#include "support/canvas.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "support/gdi_trace.h"
#endif

namespace {

constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);

COLORREF UniformBackground(int, int) { return kBackground; }

void ExpectCanvasShows(const Canvas& canvas, UINT id, const ExpectedCell& cell) {
  ExpectCanvasShows(canvas, id, cell, UniformBackground);
}

// The canvas is 140 x 70; every cell is drawn at (3, 2).
const CellCase kCellCases[] = {
    // The 128 x 32 sheet, grid (4, 2, 1, 0): 32 x 32 from picture column 64.
    {"SheetThirdCell", kSheet8, 4, 2, 1, 0, {3, 2, 32, 32, 64, 31, -1}},
    {"SheetWhole", kSheet8, 1, 0, 1, 0, {3, 2, 128, 32, 0, 31, -1}},
    // Upper 16 bits of the number are ignored.
    {"UpperBitsIgnored", 0x00010000u | kSheet8, 4, 2, 1, 0, {3, 2, 32, 32, 64, 31, -1}},
    // Number 0, which real modules use; 0x10000 and 0x650000 are number 0 too.
    {"NumberZero", kZero24, 1, 0, 1, 0, {3, 2, 12, 6, 0, 5, -1}},
    {"NumberZeroInTheLowBits", 0x00010000u, 1, 0, 1, 0, {3, 2, 12, 6, 0, 5, -1}},
    {"OnlyUpperBits", 0x00650000u, 2, 1, 1, 0, {3, 2, 6, 6, 6, 5, -1}},
    // 32 x 32, grid (4, 3, 1, 0): the rightmost 8 x 32 strip.
    {"SquareRightQuarter", kSquare8, 4, 3, 1, 0, {3, 2, 8, 32, 24, 31, -1}},
    // 64 x 64, grid (2, 0, 2, 0): the bottom-left quarter as displayed (stored rows 0 to 31).
    {"QuadBottomLeft", kQuad24, 2, 0, 2, 0, {3, 2, 32, 32, 0, 31, -1}},
    {"QuadTopRight", kQuad24, 2, 1, 2, 1, {3, 2, 32, 32, 32, 63, -1}},
    // A column beyond the grid is not refused: its rectangle lies outside the picture and nothing is drawn.
    {"ColumnBeyondGrid", kSquare8, 4, 5, 1, 0, {3, 2, 0, 0, 0, 0, -1}},
    // A top-down picture cut into rows: band `row` counted from the top, the right way up.
    {"TopDownFirstBand", kTopDown24, 1, 0, 3, 0, {3, 2, 100, 20, 0, 0, 1}},
    {"TopDownMiddleBand", kTopDown24, 1, 0, 3, 1, {3, 2, 100, 20, 0, 20, 1}},
    {"TopDownLastBand", kTopDown24, 1, 0, 3, 2, {3, 2, 100, 20, 0, 40, 1}},
    {"TopDownWhole", kTopDown24, 1, 0, 1, 0, {3, 2, 100, 60, 0, 0, 1}},
    {"TopDownCellOfGrid", kTopDown8, 3, 2, 2, 1, {3, 2, 10, 15, 20, 15, 1}},
    {"TopDownRowBeyondGrid", kTopDown8, 1, 0, 3, 3, {3, 2, 0, 0, 0, 0, 1}},
    // Other depths, whole.
    {"ShortTable8", kShort8, 1, 0, 1, 0, {3, 2, 16, 8, 0, 7, -1}},
    {"Four4", kFour4, 1, 0, 1, 0, {3, 2, 20, 10, 0, 9, -1}},
    {"Mono1", kMono1, 1, 0, 1, 0, {3, 2, 33, 5, 0, 4, -1}},
    {"Rgb32", kRgb32, 1, 0, 1, 0, {3, 2, 8, 8, 0, 7, -1}},
    {"Four4SecondOfFour", kFour4, 4, 1, 2, 1, {3, 2, 5, 5, 5, 9, -1}},
};

TEST_P(ResourceTest, DrawsTheCellOfTheGrid) {
  for (const CellCase& c : kCellCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(140, 70, kBackground);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_Draw(canvas.dc(), module_, c.id, 3, 2, c.columns, c.column, c.rows, c.row), 1);
    ExpectSameLiveCounts(before);
    ExpectCanvasShows(canvas, c.id & 0xFFFF, c.expected);
  }
}

TEST_P(ResourceTest, RefusesWhatItCannotDraw) {
  struct Refusal {
    const char* name;
    UINT id;
    int columns, rows;
  } const refusals[] = {
      {"Missing", 999, 1, 1},
      {"MissingNumberInTheLowBits", 0x00650077u, 1, 1},
      {"RowsBeyondTheResource", kTruncated24, 1, 1},
      {"TableBeyondTheResource", kHugeTable8, 1, 1},
      {"NoColumns", kSheet8, 0, 1},
      {"NoRows", kSheet8, 1, 0},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Canvas canvas(140, 70, kBackground);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_Draw(canvas.dc(), module_, r.id, 0, 0, r.columns, 0, r.rows, 0), 0);
    ExpectSameLiveCounts(before);
    ExpectCanvasShows(canvas, r.id, {0, 0, 0, 0, 0, 0, 1});
  }
}

TEST_P(ResourceTest, InvalidDeviceContextStillReportsTheResourceFound) {
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(QDIB_Draw(nullptr, module_, kSheet8, 0, 0, 1, 0, 1, 0), 1);
  ExpectSameLiveCounts(before);
}

#ifndef _WIN32
// The exact call that reaches GDI for a bottom-up cell: the cell rectangle as computed, unscaled.
TEST_P(ResourceTest, BottomUpCellIsOneStretchDIBitsWithTheCellRectangle) {
  Canvas canvas(140, 70, kBackground);
  const std::vector<QdiagTraceEntry> calls = OnlyOperation(
      TraceOf([&] { EXPECT_EQ(QDIB_Draw(canvas.dc(), module_, kSheet8, 10, 20, 4, 2, 1, 0), 1); }), "StretchDIBits");
  ASSERT_EQ(calls.size(), 1u);
  const QdiagTraceEntry& entry = calls[0];
  ASSERT_EQ(entry.argumentCount, 13);
  const int64_t expected[] = {10, 20, 32, 32, 64, 0, 32, 32};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(entry.arguments[1 + k], expected[k]) << "argument " << k + 1;
  EXPECT_EQ(entry.arguments[11], DIB_RGB_COLORS);
  EXPECT_EQ(entry.arguments[12], SRCCOPY);
  // The rows are read in place, 1064 bytes after the header (40 + 4 x 256).
  EXPECT_EQ(entry.arguments[9] - entry.arguments[10], 1064);
}

TEST_P(ResourceTest, FailedResourceAcquisitionsAreRefusalsThatLeakNothing) {
  for (QdiagKind kind : {QDIAG_RESOURCE, QDIAG_RESOURCE_LOCK}) {
    SCOPED_TRACE(QdiagKindName(kind));
    Canvas canvas(140, 70, kBackground);
    const LiveCounts before = TakeLiveCounts();
    QdiagFailAcquisition(kind, 1);
    EXPECT_EQ(QDIB_Draw(canvas.dc(), module_, kSheet8, 0, 0, 1, 0, 1, 0), 0);
    QdiagClearFaults();
    ExpectSameLiveCounts(before);
    ExpectCanvasShows(canvas, kSheet8, {0, 0, 0, 0, 0, 0, 1});
  }
}
#endif

INSTANTIATE_TEST_SUITE_P(BothPeFormats, ResourceTest, ::testing::ValuesIn(kFixtureModules), FixtureModuleName);

}  // namespace

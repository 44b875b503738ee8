// QDIB_DrawTransparent: pixels of the palette index in the picture's first pixel byte leave the destination as it
// was; every other pixel shows its colour, also where another table entry holds the same colour.
#include <string>

#include "resource/expected_cell.h"
#include "resource/resource_fixture.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "support/gdi_trace.h"
#endif

namespace {

constexpr int kWidth = 140, kHeight = 70;

// A background that differs from pixel to pixel, so that a pixel left alone is told from one painted over.
COLORREF Varied(int x, int y) { return RGB((x * 13 + 7) & 255, (y * 29 + 3) & 255, (x * y + 0x40) & 255); }

void PaintVaried(Canvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) SetPixel(canvas.dc(), x, y, Varied(x, y));
  }
}

// Each drawn at (3, 2).
const CellCase kCases[] = {
    // 8 bits, full table: index 0 (the first stored pixel) is transparent in every cell, also in cells that do
    // not hold that pixel.
    {"Sheet8Whole", kSheet8, 1, 0, 1, 0, {3, 2, 128, 32, 0, 31, -1, 0}},
    {"Sheet8ThirdCell", kSheet8, 4, 2, 1, 0, {3, 2, 32, 32, 64, 31, -1, 0}},
    {"Square8UpperLeftQuarter", kSquare8, 2, 0, 2, 1, {3, 2, 16, 16, 0, 31, -1, 0}},
    // A short table of 16 entries.
    {"Short8", kShort8, 1, 0, 1, 0, {3, 2, 16, 8, 0, 7, -1, 0}},
    // 4 bits: the first byte holds two pixels, 0 and 1, and is taken whole: index 1.
    {"Four4", kFour4, 1, 0, 1, 0, {3, 2, 20, 10, 0, 9, -1, 1}},
    {"Four4Cell", kFour4, 4, 1, 2, 1, {3, 2, 5, 5, 5, 9, -1, 1}},
    // 1 bit: the first byte 0x01 makes index 1 transparent.
    {"Mono1FirstByteOne", kMono1First1, 1, 0, 1, 0, {3, 2, 12, 4, 0, 3, -1, 1}},
    // Entries 0 and 2 have one colour: only index 0 is transparent.
    {"TwinColours", kTwin8, 1, 0, 1, 0, {3, 2, 8, 4, 0, 3, -1, 0}},
    // Top-down: band `row` from the top, the right way up; the first byte is the top-left pixel.
    {"TopDown8Whole", kTopDown8, 1, 0, 1, 0, {3, 2, 30, 30, 0, 0, 1, 0}},
    {"TopDown8MiddleBand", kTopDown8, 1, 0, 3, 1, {3, 2, 30, 10, 0, 10, 1, 0}},
    {"TopDown8Cell", kTopDown8, 3, 2, 2, 1, {3, 2, 10, 15, 20, 15, 1, 0}},
    // No entry to make transparent: drawn opaque, as QDIB_Draw draws them.
    {"Mono1FirstByteBeyondTheTable", kMono1, 1, 0, 1, 0, {3, 2, 33, 5, 0, 4, -1, -1}},
    {"NoColourTable24", kQuad24, 2, 1, 2, 0, {3, 2, 32, 32, 32, 31, -1, -1}},
    {"NoColourTable32", kRgb32, 1, 0, 1, 0, {3, 2, 8, 8, 0, 7, -1, -1}},
    {"TopDown24", kTopDown24, 1, 0, 3, 2, {3, 2, 100, 20, 0, 40, 1, -1}},
};

TEST_P(ResourceTest, TransparentIndexLeavesTheDestinationAsItWas) {
  for (const CellCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(kWidth, kHeight);
    PaintVaried(canvas);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_DrawTransparent(canvas.dc(), module_, c.id, 3, 2, c.columns, c.column, c.rows, c.row), 1);
    ExpectSameLiveCounts(before);
    ExpectCanvasShows(canvas, c.id, c.expected, Varied);
  }
}

// The first pixel of kBeyond8 has index 9 of a table of 4: nothing to make transparent, and nothing written
// beyond the table; the picture is drawn as QDIB_Draw draws it.
TEST_P(ResourceTest, FirstByteBeyondAShortTableDrawsOpaque) {
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    Canvas transparent(kWidth, kHeight), opaque(kWidth, kHeight);
    PaintVaried(transparent);
    PaintVaried(opaque);
    EXPECT_EQ(QDIB_DrawTransparent(transparent.dc(), module_, kBeyond8, 4, 4, 1, 0, 1 + row, row), 1);
    EXPECT_EQ(QDIB_Draw(opaque.dc(), module_, kBeyond8, 4, 4, 1, 0, 1 + row, row), 1);
    ExpectSameCanvas(opaque, transparent, "the transparent drawing");
  }
}

TEST_P(ResourceTest, TransparentRefusalsDrawNothing) {
  struct Refusal {
    const char* name;
    UINT id;
    int columns, rows;
  } const refusals[] = {
      {"Missing", 999, 1, 1},
      {"RowsBeyondTheResource", kTruncated24, 1, 1},
      {"TableBeyondTheResource", kHugeTable8, 1, 1},
      {"NoColumns", kSheet8, 0, 1},
      {"NoRows", kSheet8, 1, 0},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    Canvas canvas(kWidth, kHeight);
    PaintVaried(canvas);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_DrawTransparent(canvas.dc(), module_, r.id, 0, 0, r.columns, 0, r.rows, 0), 0);
    ExpectSameLiveCounts(before);
    ExpectCanvasShows(canvas, r.id, {0, 0, 0, 0, 0, 0, 1}, Varied);
  }
}

#ifndef _WIN32
// Two StretchDIBits of the same cell from the resource's own rows, through one working copy of the header and
// table: AND first, then OR.
TEST_P(ResourceTest, TransparentCellIsAMaskPassAndAColourPass) {
  Canvas canvas(kWidth, kHeight);
  const std::vector<QdiagTraceEntry> calls = OnlyOperation(TraceOf([&] {
    EXPECT_EQ(QDIB_DrawTransparent(canvas.dc(), module_, kSheet8, 10, 20, 4, 2, 1, 0), 1);
  }), "StretchDIBits");
  ASSERT_EQ(calls.size(), 2u);
  const int64_t rops[] = {SRCAND, SRCPAINT};
  for (size_t pass = 0; pass < 2; ++pass) {
    const int64_t expected[] = {10, 20, 32, 32, 64, 0, 32, 32};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(calls[pass].arguments[1 + k], expected[k]) << "argument " << k + 1;
    EXPECT_EQ(calls[pass].arguments[11], DIB_RGB_COLORS);
    EXPECT_EQ(calls[pass].arguments[12], rops[pass]);
  }
  EXPECT_EQ(calls[0].arguments[9], calls[1].arguments[9]) << "the same rows";
  EXPECT_EQ(calls[0].arguments[10], calls[1].arguments[10]) << "the same working copy";
  EXPECT_NE(calls[0].arguments[9] - calls[0].arguments[10], 1064) << "the header is a copy, not the resource";
}

TEST_P(ResourceTest, FailedAcquisitionsOfTheTransparentDrawingLeakNothing) {
  for (QdiagKind kind : {QDIAG_HEAP, QDIAG_RESOURCE, QDIAG_RESOURCE_LOCK}) {
    SCOPED_TRACE(QdiagKindName(kind));
    Canvas canvas(kWidth, kHeight);
    PaintVaried(canvas);
    const LiveCounts before = TakeLiveCounts();
    QdiagFailAcquisition(kind, 1);
    EXPECT_EQ(QDIB_DrawTransparent(canvas.dc(), module_, kSheet8, 0, 0, 1, 0, 1, 0), 0);
    QdiagClearFaults();
    ExpectSameLiveCounts(before);
    ExpectCanvasShows(canvas, kSheet8, {0, 0, 0, 0, 0, 0, 1}, Varied);
  }
}
#endif

}  // namespace

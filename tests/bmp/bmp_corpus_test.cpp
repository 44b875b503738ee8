// Every depth and encoding of the corpus, drawn by QBMP_DrawFile, QBMP_DrawFile32 and QBMP_DrawMemFile: each shows
// the picture its recipe describes, the three give the same pixels, and both measuring exports agree.
#include <gtest/gtest.h>

#include "bmp/bmp_drawing.h"
#include "support/live_counts.h"

namespace {

// Runs two parameterised suites that compare painted canvases with pixels known beforehand. The
// first draws each corpus picture by every route, checks it against its shown pixels and the first
// route's canvas, and compares the measured sizes with the header bytes. The second cuts grid
// cells out of two sheets and checks each against a rectangle written by hand.
class BmpCorpusTest : public ::testing::TestWithParam<BmpPicture> {};

TEST_P(BmpCorpusTest, EveryRouteShowsThePicture) {
  const BmpPicture& picture = GetParam();
  // Drawn at (2, 1), the picture keeps a margin of 2 pixels on the left, 1 above and 3 on the
  // right and below, where stray painting shows up.
  Canvas first(picture.width + 5, picture.height + 4, kBackground);
  Canvas canvas(picture.width + 5, picture.height + 4, kBackground);
  // Taken once both canvases exist and compared while they still do, so that their own resources
  // cancel out.
  const LiveCounts before = TakeLiveCounts();
  for (BmpRoute route : kAllRoutes) {
    SCOPED_TRACE(RouteName(route));
    Canvas& target = route == kAllRoutes[0] ? first : canvas;
    target.Fill(kBackground);
    EXPECT_EQ(DrawBmp(route, target.dc(), picture.bytes, picture.name + ".bmp", 2, 1), 1);
    ExpectCanvasShows(target, picture, {2, 1, 0, 0, picture.width, picture.height});
    // kDrawFile comes first in kAllRoutes, so first is already painted when the other routes are
    // held against it.
    if (route != kAllRoutes[0]) ExpectSameCanvas(first, canvas, "against QBMP_DrawFile");
  }
  ExpectSameLiveCounts(before);
}

TEST_P(BmpCorpusTest, FileAndImageReportTheStoredSize) {
  const BmpPicture& picture = GetParam();
  const int storedWidth = static_cast<int>(picture.bytes[18] | picture.bytes[19] << 8 | picture.bytes[20] << 16 |
                                           picture.bytes[21] << 24);
  // The stored height keeps its sign, so a top-down file must report a negative one although
  // picture.height is as displayed: bytes FA FF FF FF give -6.
  const int storedHeight = static_cast<int>(picture.bytes[22] | picture.bytes[23] << 8 | picture.bytes[24] << 16 |
                                            static_cast<uint32_t>(picture.bytes[25]) << 24);
  const TempFile file(picture.name + ".bmp", picture.bytes);
  const std::string path = file.path();
  int width = -7, height = -7;
  EXPECT_EQ(QBMP_GetFileInfo(path.c_str(), &width, &height), 1);
  EXPECT_EQ(width, storedWidth);
  EXPECT_EQ(height, storedHeight);
  // Reset so that the second export cannot pass on values the first one wrote.
  width = height = -7;
  EXPECT_EQ(QBMP_GetMemFileInfo(picture.bytes.data(), &width, &height), 1);
  EXPECT_EQ(width, storedWidth);
  EXPECT_EQ(height, storedHeight);
}

INSTANTIATE_TEST_SUITE_P(Corpus, BmpCorpusTest, ::testing::ValuesIn(BmpCorpus()),
                         [](const ::testing::TestParamInfo<BmpPicture>& info) { return info.param.name; });

// Cells of a 12 x 6 bottom-up 8-bit sheet and a 10 x 6 top-down 24-bit picture. A bottom-up picture's row 0 is
// its bottom band as displayed; a top-down picture's row 0 is its top band, drawn the right way up.
struct CellCase {
  const char* name;
  bool topDown;
  Grid grid;
  ShownPart shown;  // drawn at (3, 2)
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// In SmallCell, 12 / 5 gives cells 2 wide and 6 / 6 cells 1 high; column 1 starts at x = 2, and
// row 1 counted from the bottom is displayed row 4.
const CellCase kCellCases[] = {
    {"Whole", false, {1, 0, 1, 0}, {3, 2, 0, 0, 12, 6}},
    {"MiddleColumn", false, {3, 1, 1, 0}, {3, 2, 4, 0, 4, 6}},
    {"RightHalf", false, {2, 1, 1, 0}, {3, 2, 6, 0, 6, 6}},
    {"BottomBandIsRowZero", false, {3, 0, 2, 0}, {3, 2, 0, 3, 4, 3}},
    {"TopBandIsLastRow", false, {3, 2, 2, 1}, {3, 2, 8, 0, 4, 3}},
    {"SmallCell", false, {5, 1, 6, 1}, {3, 2, 2, 4, 2, 1}},
    {"ColumnBeyondGridDrawsNothing", false, {3, 3, 1, 0}, {3, 2, 0, 0, 0, 0}},
    {"NegativeColumnDrawsNothing", false, {4, -1, 1, 0}, {3, 2, 0, 0, 0, 0}},
    {"TopDownWhole", true, {1, 0, 1, 0}, {3, 2, 0, 0, 10, 6}},
    {"TopDownFirstBand", true, {1, 0, 3, 0}, {3, 2, 0, 0, 10, 2}},
    {"TopDownMiddleBand", true, {1, 0, 3, 1}, {3, 2, 0, 2, 10, 2}},
    {"TopDownLastBand", true, {1, 0, 3, 2}, {3, 2, 0, 4, 10, 2}},
    {"TopDownCell", true, {2, 1, 2, 1}, {3, 2, 5, 3, 5, 3}},
    {"TopDownRowBeyondGridDrawsNothing", true, {1, 0, 3, 3}, {3, 2, 0, 0, 0, 0}},
};

class BmpCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(BmpCellTest, EveryRouteDrawsTheCell) {
  const CellCase& c = GetParam();
  // In the sheet x * 16 + s gives each pixel its own index, at most 11 * 16 + 5 = 181, within the
  // 256 entries.
  const BmpPicture picture =
      c.topDown ? MakeRgbPicture("cells-topdown", 24, 10, -6)
                : MakeIndexedPicture("cells-sheet", 8, 12, 6, 256, 0, [](int x, int s) { return x * 16 + s; });
  for (BmpRoute route : kAllRoutes) {
    SCOPED_TRACE(RouteName(route));
    Canvas canvas(18, 10, kBackground);
    // The result is 1 even for a cell outside the grid; only the canvas tells that nothing was
    // drawn.
    EXPECT_EQ(DrawBmp(route, canvas.dc(), picture.bytes, picture.name + ".bmp", 3, 2, c.grid), 1);
    ExpectCanvasShows(canvas, picture, c.shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, BmpCellTest, ::testing::ValuesIn(kCellCases),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return info.param.name; });

}  // namespace

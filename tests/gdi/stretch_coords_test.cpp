// Where StretchDIBits takes its source rectangle from: bottom-up and top-down pictures, negative and mirrored
// sizes, clipping at the picture's edges, and what it returns. The expectations were established on real GDI
// (Wine) and hold for the platform layer alike.
#include <gtest/gtest.h>

#include <string>

#include "dib_builder.h"
#include "support/canvas.h"

namespace {

constexpr COLORREF kUntouched = RGB(0x12, 0x34, 0x56);

// A picture one pixel wide (two stored) and six rows high whose stored row r has colour kRow[r] ('a' + r).
COLORREF RowColor(int storedRow) { return RGB(0x20 * (storedRow + 1), 0x40, 0x80 + storedRow); }

DibBuilder SixRows(bool topDown) {
  DibBuilder dib(2, topDown ? -6 : 6, 32);
  for (int r = 0; r < 6; ++r) dib.StoredRow(r, {Raw(RowColor(r)), Raw(RowColor(r))});
  return dib;
}

std::map<char, COLORREF> RowLegend(COLORREF untouched) {
  std::map<char, COLORREF> legend{{'.', untouched}};
  for (int r = 0; r < 6; ++r) legend['a' + r] = RowColor(r);
  return legend;
}

struct RowCase {
  const char* name;
  bool topDown;
  int yDest, destHeight, xSrc, ySrc, srcHeight;
  DWORD rop;
  int result;
  const char* column;  // destination column 0, rows 0 .. 13: letters name the stored source row
};

const RowCase kRowCases[] = {
    // Bottom-up: ySrc counts stored rows from the bottom; the rectangle is displayed the right way up.
    {"BottomUpWholeBand", false, 2, 2, 0, 0, 2, SRCCOPY, 6, "..ba.........."},
    {"BottomUpOneUp", false, 2, 3, 0, 1, 3, SRCCOPY, 6, "..dcb........."},
    {"BottomUpClippedAtTop", false, 2, 2, 0, 5, 2, SRCCOPY, 6, "...f.........."},
    {"BottomUpClippedAtBottom", false, 2, 2, 0, -1, 2, SRCCOPY, 6, "..a..........."},
    {"BottomUpOutsideBelow", false, 2, 1, 0, -1, 1, SRCCOPY, 0, ".............."},
    {"BottomUpOutsideAbove", false, 2, 2, 0, 6, 2, SRCCOPY, 0, ".............."},
    // Top-down with SRCCOPY: ySrc counts from the bottom too, except for an unscaled copy from (0, 0).
    {"TopDownFromOrigin", true, 2, 2, 0, 0, 2, SRCCOPY, 6, "..ab.........."},
    {"TopDownFromOriginTall", true, 2, 7, 0, 0, 7, SRCCOPY, 6, "..abcdef......"},
    {"TopDownYOneCountsFromBottom", true, 2, 1, 0, 1, 1, SRCCOPY, 6, "..e..........."},
    {"TopDownBandFromBottom", true, 2, 2, 0, 1, 2, SRCCOPY, 6, "..de.........."},
    {"TopDownTopBand", true, 2, 2, 0, 4, 2, SRCCOPY, 6, "..ab.........."},
    {"TopDownSticksOutAtTop", true, 2, 2, 0, 5, 2, SRCCOPY, 6, "...a.........."},
    {"TopDownSticksOutAtBottom", true, 2, 2, 0, -1, 2, SRCCOPY, 6, "..f..........."},
    {"TopDownNotFromOriginColumn", true, 2, 2, 1, 0, 2, SRCCOPY, 6, "..ef.........."},
    {"TopDownOutside", true, 2, 1, 0, 6, 1, SRCCOPY, 0, ".............."},
    // Other raster operations read a top-down picture from its first stored row, and report biHeight.
    {"TopDownPaintCountsFromTop", true, 2, 2, 0, 1, 2, SRCPAINT, -6, "..bc.........."},
    {"TopDownPaintClipped", true, 2, 2, 0, -1, 2, SRCPAINT, -6, "...a.........."},
    {"BottomUpPaint", false, 2, 2, 0, 0, 2, SRCPAINT, 6, "..ba.........."},
    // Equal negative heights (a top-down picture's cells): a translation, no mirroring.
    {"TopDownNegativeFromOrigin", true, 8, -2, 0, 0, -2, SRCCOPY, 6, "........a....."},
    {"TopDownNegativeWhole", true, 8, -6, 0, 0, -6, SRCCOPY, 6, "........a....."},
    {"TopDownNegativeRowOne", true, 8, -2, 0, 1, -2, SRCCOPY, 0, ".............."},
    {"TopDownNegativeEdge", true, 8, -2, 0, 2, -2, SRCCOPY, 6, ".......ef....."},
    {"TopDownNegativeInside", true, 8, -2, 0, 4, -2, SRCCOPY, 6, ".......de....."},
    {"TopDownNegativeLow", true, 8, -3, 0, 8, -3, SRCCOPY, 6, "......abc....."},
    {"BottomUpNegative", false, 8, -2, 0, 2, -2, SRCCOPY, 6, ".......ba....."},
    {"BottomUpNegativeHigh", false, 8, -2, 0, 8, -2, SRCCOPY, 6, "........f....."},
    {"BottomUpNegativeInside", false, 8, -4, 0, 6, -4, SRCCOPY, 6, ".....edcb....."},
    {"BottomUpNegativeOutside", false, 8, -2, 0, 0, -2, SRCCOPY, 0, ".............."},
    // Opposite signs mirror the rows.
    {"BottomUpMirroredSource", false, 2, 2, 0, 3, -2, SRCCOPY, 6, "..ab.........."},
    {"BottomUpMirroredSourceClipped", false, 2, 2, 0, 8, -2, SRCCOPY, 6, "...f.........."},
    {"TopDownMirroredSource", true, 2, 2, 0, 2, -2, SRCCOPY, 6, "..fe.........."},
    {"TopDownMirroredSourceClipped", true, 2, 2, 0, 8, -2, SRCCOPY, 6, "...a.........."},
    {"TopDownMirroredDest", true, 4, -2, 0, 0, 2, SRCCOPY, 6, "...fe........."},
    {"BottomUpMirroredDestClipped", false, 4, -2, 0, -1, 2, SRCCOPY, 6, "...a.........."},
    {"BottomUpMirroredDestTop", false, 5, -3, 0, 4, 3, SRCCOPY, 6, "....ef........"},
};

TEST(StretchDIBitsSourceRows, FollowGdi) {
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE(c.name);
    const bool paint = c.rop != SRCCOPY;
    const COLORREF untouched = paint ? RGB(0, 0, 0) : kUntouched;
    Canvas canvas(2, 14, untouched);
    const DibBuilder dib = SixRows(c.topDown);
    const int result = StretchDIBits(canvas.dc(), 0, c.yDest, 1, c.destHeight, c.xSrc, c.ySrc, 1, c.srcHeight,
                                     dib.bits(), dib.info(), DIB_RGB_COLORS, c.rop);
    EXPECT_EQ(result, c.result);
    std::vector<std::string> rows;
    for (const char* p = c.column; *p; ++p) rows.push_back(std::string(1, *p));
    ExpectPixels(canvas, 0, 0, rows, RowLegend(untouched));
  }
}

// Columns: a 4 x 1 picture p q r s, mirrored by a negative width on either side.
TEST(StretchDIBitsSourceColumns, MirrorAndClip) {
  const COLORREF p = RGB(200, 0, 0), q = RGB(0, 200, 0), r = RGB(0, 0, 200), s = RGB(200, 200, 0);
  DibBuilder dib(4, 1, 32);
  dib.StoredRow(0, {Raw(p), Raw(q), Raw(r), Raw(s)});
  const std::map<char, COLORREF> legend{{'.', kUntouched}, {'p', p}, {'q', q}, {'r', r}, {'s', s}};
  struct Case {
    const char* name;
    int xDest, destWidth, xSrc, srcWidth;
    const char* row;
  } cases[] = {
      {"Plain", 1, 4, 0, 4, ".pqrs."},
      {"FromColumnTwo", 0, 2, 2, 2, "rs...."},
      {"NegativeDestWidth", 4, -4, 0, 4, ".srqp."},
      {"NegativeSourceWidth", 0, 4, 4, -4, ".srq.."},
      // No edge correction for columns: the rectangle [1, 5) keeps its three columns inside the picture.
      {"BothNegative", 4, -4, 4, -4, ".qrs.."},
      {"SourceLeftOfPicture", 0, 2, -1, 2, ".p...."},
      {"DoubledByScaling", 0, 6, 1, 3, "qqrrss"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(6, 1);
    EXPECT_EQ(StretchDIBits(canvas.dc(), c.xDest, 0, c.destWidth, 1, c.xSrc, 0, c.srcWidth, 1, dib.bits(),
                            dib.info(), DIB_RGB_COLORS, SRCCOPY),
              1);
    ExpectPixels(canvas, 0, 0, {c.row}, legend);
  }
}

// Scaling along a row: enlarging repeats source pixels with GDI's rounding, shrinking ANDs the pixels that fall
// together (the default stretch mode, BLACKONWHITE). Source pixels are the values 1 .. 8.
TEST(StretchDIBitsScaling, RoundingAndCombining) {
  DibBuilder dib(8, 1, 32);
  dib.StoredRow(0, {1, 2, 3, 4, 5, 6, 7, 8});
  struct Case {
    int srcWidth, xSrc, destWidth, xDest;
    const char* row;  // raw values of destination pixels 0 .. 15
  } cases[] = {
      {3, 0, 5, 0, "1123300000000000"}, {2, 0, 3, 0, "1120000000000000"}, {3, 0, 7, 0, "1122233000000000"},
      {4, 0, 6, 0, "1123340000000000"}, {2, 0, 5, 0, "1112200000000000"}, {3, 0, 8, 0, "1112233300000000"},
      {5, 0, 3, 0, "0340000000000000"}, {4, 0, 2, 0, "0000000000000000"}, {3, 1, 5, 0, "2234400000000000"},
      {3, 0, -5, 5, "0332110000000000"}, {7, 0, 16, 0, "1122233445566677"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.srcWidth << " from " << c.xSrc << " to " << c.destWidth << " at "
                                      << c.xDest);
    Canvas canvas(16, 1, RGB(0, 0, 0));
    EXPECT_EQ(StretchDIBits(canvas.dc(), c.xDest, 0, c.destWidth, 1, c.xSrc, 0, c.srcWidth, 1, dib.bits(),
                            dib.info(), DIB_RGB_COLORS, SRCCOPY),
              1);
    std::string row;
    for (int x = 0; x < 16; ++x) row += static_cast<char>('0' + canvas.RawPixel(x, 0));
    EXPECT_EQ(row, c.row);
  }
}

// A cell of a sprite sheet as the library draws it: unscaled, the source rectangle in picture coordinates.
TEST(StretchDIBitsCells, BottomUpQuarterAndDestinationClipping) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
  // 4 x 4, displayed: top half red|green, bottom half blue|white.
  DibBuilder dib(4, 4, 24);
  for (int y = 0; y < 4; ++y) {
    const COLORREF left = y < 2 ? red : blue, right = y < 2 ? green : white;
    dib.DisplayRow(y, {Raw(left), Raw(left), Raw(right), Raw(right)});
  }
  const std::map<char, COLORREF> legend{{'.', kUntouched}, {'R', red}, {'G', green}, {'B', blue}, {'W', white}};
  Canvas canvas(5, 4);
  // Row 0 of a 2 x 2 grid is the bottom band of a bottom-up picture, row 1 the top band.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 2, 2, 0, 0, 2, 2, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 4);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 2, 0, 2, 2, 2, 2, 2, 2, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 4);
  // Partly outside the canvas: clipped to it, still reported as drawn.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 3, 2, 4, 4, 0, 0, 4, 4, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 4);
  // Entirely outside the canvas: nothing drawn, same result.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 50, 50, 4, 4, 0, 0, 4, 4, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 4);
  ExpectPixels(canvas, 0, 0, {"BBGG.", "BBGG.", "...RR", "...RR"}, legend);
}

}  // namespace

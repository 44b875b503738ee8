// Clip regions and RectVisible, FillRect with solid and stock brushes, and palettes.
#include <gtest/gtest.h>

#include <cstring>

#include "dib_builder.h"
#include "support/canvas.h"

namespace {

// Exercises clip regions, brushes and palettes on small canvases and compares GDI's answers with
// the pixels that result. Untouched canvas pixels read as RGB(0x12, 0x34, 0x56), so that colour in
// an expected picture means nothing was painted there. The first clip test changes a single DC
// step by step, and each visibility check depends on the clip set just before it. Brush and
// palette tests follow a handle from creation through selection to deletion, querying it with
// GetObjectA to learn whether it is still alive.
bool Visible(HDC dc, int left, int top, int right, int bottom) {
  const RECT rect{left, top, right, bottom};
  return RectVisible(dc, &rect) != FALSE;
}

TEST(Clipping, RegionsIntersectionsAndRectVisible) {
  Canvas canvas(8, 8);
  HDC dc = canvas.dc();
  EXPECT_TRUE(Visible(dc, 0, 0, 1, 1));
  EXPECT_FALSE(Visible(dc, 10, 10, 20, 20)) << "outside the bitmap";
  EXPECT_TRUE(Visible(dc, 5, 5, 2, 2)) << "corners in either order";
  EXPECT_FALSE(Visible(dc, 3, 3, 3, 5)) << "empty";

  HRGN region = CreateRectRgn(1, 1, 3, 3);
  EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
  EXPECT_FALSE(Visible(dc, 0, 0, 1, 1));
  EXPECT_TRUE(Visible(dc, 2, 2, 5, 5));
  // The clip (1,1)-(3,3) cut with (2,0)-(8,8) leaves (2,1)-(3,3), so pixel (1,1) drops out.
  EXPECT_EQ(IntersectClipRect(dc, 2, 0, 8, 8), SIMPLEREGION);
  EXPECT_FALSE(Visible(dc, 1, 1, 2, 2));
  // This rectangle shares no pixel with what is left, so the clip becomes empty, which hides
  // everything, unlike having no clip at all.
  EXPECT_EQ(IntersectClipRect(dc, 6, 6, 7, 7), NULLREGION);
  EXPECT_FALSE(Visible(dc, 2, 2, 5, 5));
  // A null region removes the clip, and the whole bitmap can be drawn on again.
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_TRUE(Visible(dc, 0, 0, 1, 1));

  // SelectObject with a region sets the clip and answers with the region's kind.
  EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(dc, region)), SIMPLEREGION);
  EXPECT_FALSE(Visible(dc, 0, 0, 1, 1));
  EXPECT_TRUE(Visible(dc, 1, 1, 2, 2));
  SelectClipRgn(dc, nullptr);
  EXPECT_TRUE(DeleteObject(region));

  // Reversed corners are put in order: the region covers 1 to 4 both ways, so (2,2) is inside and
  // (0,0) is not.
  HRGN inverted = CreateRectRgn(5, 5, 1, 1);
  EXPECT_EQ(SelectClipRgn(dc, inverted), SIMPLEREGION);
  EXPECT_FALSE(Visible(dc, 0, 0, 1, 1));
  EXPECT_TRUE(Visible(dc, 2, 2, 3, 3));
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(SelectClipRgn(dc, empty), NULLREGION);
  EXPECT_FALSE(Visible(dc, 0, 0, 8, 8));
  SelectClipRgn(dc, nullptr);
  // IntersectClipRect orders its corners too: (3,3)-(1,1) acts as (1,1)-(3,3).
  EXPECT_EQ(IntersectClipRect(dc, 3, 3, 1, 1), SIMPLEREGION);
  EXPECT_TRUE(Visible(dc, 1, 1, 2, 2));
  DeleteObject(inverted);
  DeleteObject(empty);

  EXPECT_EQ(SelectClipRgn(dc, reinterpret_cast<HRGN>(static_cast<intptr_t>(0x1234))), ERROR);
  EXPECT_EQ(IntersectClipRect(nullptr, 0, 0, 1, 1), ERROR);
  EXPECT_FALSE(Visible(nullptr, 0, 0, 1, 1));
}

TEST(Clipping, StretchDIBitsAndFillRectStayInsideTheClip) {
  const COLORREF green = RGB(0, 255, 0), grey = RGB(192, 192, 192), bg = RGB(0x12, 0x34, 0x56);
  Canvas canvas(4, 3);
  // Only columns 1 and 2 of rows 1 and 2 remain open to drawing.
  IntersectClipRect(canvas.dc(), 1, 1, 3, 3);
  DibBuilder dib(4, 3, 24);
  for (int y = 0; y < 3; ++y) dib.DisplayRow(y, {Raw(green), Raw(green), Raw(green), Raw(green)});
  // The answer is the number of lines taken from the picture, not of rows that passed the clip,
  // hence 3 although only two rows can change.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 3, 0, 0, 4, 3, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCCOPY), 3);
  const RECT all{0, 0, 4, 3};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  // No green is expected. It is in the legend because green outside the clip would mean the
  // stretch leaked, and green inside it that the fill missed a pixel.
  ExpectPixels(canvas, 0, 0, {"....", ".LL.", ".LL."}, {{'.', bg}, {'L', grey}, {'G', green}});
}

TEST(FillRectTest, SolidAndStockBrushes) {
  const COLORREF bg = RGB(0x12, 0x34, 0x56);
  struct Case {
    const char* name;
    int stock;
    // For the null brush this is the background: FillRect succeeds yet paints nothing.
    COLORREF color;
  } stocks[] = {
      {"White", WHITE_BRUSH, RGB(255, 255, 255)}, {"LightGrey", LTGRAY_BRUSH, RGB(192, 192, 192)},
      {"Grey", GRAY_BRUSH, RGB(128, 128, 128)},   {"DarkGrey", DKGRAY_BRUSH, RGB(64, 64, 64)},
      {"Black", BLACK_BRUSH, RGB(0, 0, 0)},       {"Null", NULL_BRUSH, bg},
  };
  // Right and bottom are exclusive, so this covers columns 1 and 2 of row 1 only.
  const RECT rect{1, 1, 3, 2};
  for (const Case& c : stocks) {
    SCOPED_TRACE(c.name);
    Canvas canvas(4, 3);
    EXPECT_NE(FillRect(canvas.dc(), &rect, static_cast<HBRUSH>(GetStockObject(c.stock))), 0);
    ExpectPixels(canvas, 0, 0, {"....", ".XX.", "...."}, {{'.', bg}, {'X', c.color}});
    EXPECT_TRUE(DeleteObject(GetStockObject(c.stock))) << "stock objects ignore DeleteObject";
  }
  Canvas canvas(4, 3);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_NE(FillRect(canvas.dc(), &rect, brush), 0);
  // An empty or inverted rectangle succeeds without painting. Had the inverted one been reordered
  // to (1,1)-(3,3), pixel (1,2) would be painted, and the expected picture leaves it alone. The
  // third is cut to the canvas, columns 2 and 3 of rows 1 and 2.
  const RECT empty{3, 3, 3, 3}, inverted{3, 3, 1, 1}, partly{2, 1, 9, 9};
  EXPECT_NE(FillRect(canvas.dc(), &empty, brush), 0);
  EXPECT_NE(FillRect(canvas.dc(), &inverted, brush), 0);
  EXPECT_NE(FillRect(canvas.dc(), &partly, brush), 0);
  ExpectPixels(canvas, 0, 0, {"....", ".XXX", "..XX"}, {{'.', bg}, {'X', RGB(1, 2, 3)}});
  LOGBRUSH description;
  ASSERT_EQ(GetObjectA(brush, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.lbColor, RGB(1, 2, 3));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetStockObject(99), nullptr);
}

// Deleting a brush that is still selected reports success, but the handle keeps answering until
// another brush takes its place in the DC; only then does GetObjectA give 0.
TEST(FillRectTest, SelectedBrushIsDeletedWhenTheDcLetsGo) {
  Canvas canvas(1, 1);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ previous = SelectObject(canvas.dc(), brush);
  EXPECT_EQ(previous, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(brush));
  LOGBRUSH description;
  EXPECT_EQ(GetObjectA(brush, sizeof description, &description), static_cast<int>(sizeof description));
  SelectObject(canvas.dc(), previous);
  EXPECT_EQ(GetObjectA(brush, sizeof description, &description), 0);
}

TEST(Palettes, CreateQueryAndSelect) {
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
  LOGPALETTE none{0x300, 0, {}};
  HPALETTE empty = CreatePalette(&none);
  ASSERT_NE(empty, nullptr) << "a palette of no entries is still a palette";
  WORD count = 99;
  // For a palette GetObjectA writes just the entry count, a 2-byte WORD. Starting count at 99
  // proves that the 0 was really written.
  EXPECT_EQ(GetObjectA(empty, sizeof count, &count), 2);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(GetPaletteEntries(empty, 0, 0, nullptr), 0u);
  EXPECT_TRUE(DeleteObject(empty));

  // Has the layout of a LOGPALETTE but room for three entries, which lets its address be cast
  // below.
  struct {
    WORD version, entries;
    PALETTEENTRY colors[3];
  } three = {0x300, 3, {{1, 2, 3, 0}, {4, 5, 6, PC_RESERVED}, {7, 8, 9, 0}}};
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&three));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetObjectA(palette, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(GetObjectA(palette, 0, nullptr), 2);
  PALETTEENTRY entries[5];
  // The fill pattern reveals writes beyond the answer. Five entries are requested from index 1,
  // only 1 and 2 exist, so entries[2] must keep 0xAA.
  std::memset(entries, 0xAA, sizeof entries);
  EXPECT_EQ(GetPaletteEntries(palette, 1, 5, entries), 2u);
  EXPECT_EQ(entries[0].peRed, 4);
  EXPECT_EQ(entries[0].peBlue, 6);
  EXPECT_EQ(entries[0].peFlags, PC_RESERVED);
  EXPECT_EQ(entries[1].peGreen, 8);
  EXPECT_EQ(entries[2].peRed, 0xAA);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
  // Index 3 is one past the last entry, so nothing is copied.
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, entries), 0u);

  Canvas canvas(1, 1);
  HPALETTE previous = SelectPalette(canvas.dc(), palette, FALSE);
  EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
  // A DC of a true-colour screen maps nothing into a hardware palette.
  EXPECT_EQ(RealizePalette(canvas.dc()), 0u);
  EXPECT_EQ(SelectPalette(canvas.dc(), reinterpret_cast<HPALETTE>(static_cast<intptr_t>(0x1234)), FALSE), nullptr);
  // Getting palette back here shows that the bad handle above changed nothing. Deselecting it
  // first also lets the deletion below take effect at once.
  EXPECT_EQ(SelectPalette(canvas.dc(), previous, FALSE), palette);
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_EQ(GetObjectA(palette, sizeof count, &count), 0);

  HPALETTE standard = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(GetPaletteEntries(standard, 0, 0, nullptr), 20u);
  PALETTEENTRY statics[20];
  // Asserted, since the entries read below are filled in only if the call succeeds.
  ASSERT_EQ(GetPaletteEntries(standard, 0, 20, statics), 20u);
  EXPECT_EQ(RGB(statics[7].peRed, statics[7].peGreen, statics[7].peBlue), RGB(192, 192, 192));
  EXPECT_EQ(RGB(statics[13].peRed, statics[13].peGreen, statics[13].peBlue), RGB(255, 0, 0));
  EXPECT_EQ(RGB(statics[19].peRed, statics[19].peGreen, statics[19].peBlue), RGB(255, 255, 255));
}

}  // namespace

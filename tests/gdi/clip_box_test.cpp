// GetClipBox, and IntersectClipRect on a DC without a clipping region, as real GDI answers them (measured under
// Wine): the box is the clipping region cut to the surface edge by edge, inverted where they do not meet.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/dib_section_dc.h"

namespace {

struct Box {
  int type;
  RECT rect;
};

Box ClipBox(HDC dc) {
  Box box{-1, RECT{111, 111, 111, 111}};
  box.type = GetClipBox(dc, &box.rect);
  return box;
}

void ExpectBox(HDC dc, int type, const RECT& rect) {
  const Box box = ClipBox(dc);
  EXPECT_EQ(box.type, type);
  EXPECT_EQ(box.rect.left, rect.left);
  EXPECT_EQ(box.rect.top, rect.top);
  EXPECT_EQ(box.rect.right, rect.right);
  EXPECT_EQ(box.rect.bottom, rect.bottom);
}

TEST(ClipBox, WithoutAClippingRegionIsTheWholeSurface) {
  DibSectionDc section(40, 30);
  ExpectBox(section.dc(), SIMPLEREGION, {0, 0, 40, 30});
  HDC plain = CreateCompatibleDC(nullptr);
  ExpectBox(plain, SIMPLEREGION, {0, 0, 1, 1});  // its stock 1 x 1 bitmap
  DeleteDC(plain);
  HDC screen = GetDC(nullptr);
  ExpectBox(screen, SIMPLEREGION, {0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)});
  ReleaseDC(nullptr, screen);
}

TEST(ClipBox, IsTheClippingRegionCutToTheSurface) {
  struct Case {
    const char* name;
    RECT region;
    int type;
    RECT box;
  } const cases[] = {
      {"inside", {5, 6, 20, 25}, SIMPLEREGION, {5, 6, 20, 25}},
      {"one pixel", {3, 3, 4, 4}, SIMPLEREGION, {3, 3, 4, 4}},
      {"over the far edges", {30, 20, 100, 100}, SIMPLEREGION, {30, 20, 40, 30}},
      {"over the near edges", {-5, -5, 10, 10}, SIMPLEREGION, {0, 0, 10, 10}},
      {"given inverted", {20, 25, 5, 6}, SIMPLEREGION, {5, 6, 20, 25}},
      {"beyond the far corner", {50, 50, 60, 60}, NULLREGION, {50, 50, 40, 30}},
      {"right of the surface", {50, 5, 60, 10}, NULLREGION, {50, 5, 40, 10}},
      {"before the near corner", {-20, -20, -10, -10}, NULLREGION, {0, 0, -10, -10}},
      {"left of the surface", {-20, 2, -10, 4}, NULLREGION, {0, 2, -10, 4}},
      {"above the surface", {2, -20, 4, -10}, NULLREGION, {2, 0, 4, -10}},
      {"empty", {0, 0, 0, 0}, NULLREGION, {0, 0, 0, 0}},
      {"empty elsewhere", {7, 7, 7, 20}, NULLREGION, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibSectionDc section(40, 30);
    HRGN region = CreateRectRgn(c.region.left, c.region.top, c.region.right, c.region.bottom);
    SelectClipRgn(section.dc(), region);
    DeleteObject(region);
    ExpectBox(section.dc(), c.type, c.box);
  }
}

TEST(ClipBox, RefusesWhatIsNoDc) {
  RECT rect{1, 2, 3, 4};
  EXPECT_EQ(GetClipBox(nullptr, &rect), ERROR);
  EXPECT_EQ(rect.left, 1);
}

// On a DC without a clipping region IntersectClipRect answers SIMPLEREGION for any rectangle, even one that is
// empty or lies beside the surface, though the clip box then may be empty; with a region it answers the kind of
// the intersection.
TEST(ClipBox, IntersectClipRectOnADcWithoutAClippingRegion) {
  struct Case {
    const char* name;
    RECT rect;
    int boxType;
    RECT box;
  } const cases[] = {
      {"inside", {5, 5, 10, 10}, SIMPLEREGION, {5, 5, 10, 10}},
      {"empty", {3, 3, 3, 9}, NULLREGION, {0, 0, 0, 0}},
      {"nothing", {0, 0, 0, 0}, NULLREGION, {0, 0, 0, 0}},
      {"empty and negative", {-9, -9, -9, -9}, NULLREGION, {0, 0, 0, 0}},
      {"inverted", {3, 3, 1, 1}, SIMPLEREGION, {1, 1, 3, 3}},
      {"beside the surface", {50, 50, 60, 60}, NULLREGION, {50, 50, 40, 30}},
      {"over the near edges", {-5, -5, 10, 10}, SIMPLEREGION, {0, 0, 10, 10}},
      {"the whole plane", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, SIMPLEREGION, {0, 0, 40, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibSectionDc section(40, 30);
    EXPECT_EQ(IntersectClipRect(section.dc(), c.rect.left, c.rect.top, c.rect.right, c.rect.bottom), SIMPLEREGION);
    ExpectBox(section.dc(), c.boxType, c.box);
  }
  DibSectionDc section(40, 30);
  EXPECT_EQ(IntersectClipRect(section.dc(), 0, 0, 10, 10), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(section.dc(), 5, 5, 20, 20), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(section.dc(), 7, 7, 7, 7), NULLREGION);
  ExpectBox(section.dc(), NULLREGION, {0, 0, 0, 0});
  SelectClipRgn(section.dc(), nullptr);
  EXPECT_EQ(IntersectClipRect(section.dc(), 0, 0, 10, 10), SIMPLEREGION);
  EXPECT_EQ(IntersectClipRect(section.dc(), 100, 100, 200, 200), NULLREGION);
}

}  // namespace

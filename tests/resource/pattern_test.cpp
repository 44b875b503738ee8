// QDIB_DrawPattern: staggered tiles anchored at the rectangle's top-left corner, only where the DC's clipping
// region lets them show, and light grey for a missing resource.
#include <climits>
#include <string>
#include <vector>

#include "resource/expected_cell.h"
#include "resource/resource_fixture.h"
#include "support/dc_mappings.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "support/gdi_trace.h"
#endif

namespace {

// Compares the tiles QDIB_DrawPattern puts on a canvas with two independent references. Without a
// mapping, PatternSource works out by arithmetic which picture pixel belongs at a canvas position,
// and ExpectPattern compares the whole canvas with it. Under a mapping, DrawPlainWalk draws tile
// after tile on a second canvas and the two results are compared. Off Windows, the recorded GDI
// calls are also held against WalkedTiles, so superfluous calls show up as well as wrong pixels.
// The ResourceTest cases get their modules from the instantiation in resource_draw_test.cpp, which
// has to be part of the same test program.
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

// Describes a fixture picture for the arithmetic reference; width and height have to match the
// resource behind id, since PatternSource divides by them and never reads the resource.
struct Picture {
  UINT id;
  int64_t width, height;  // height as displayed
  bool topDown;
};

const Picture kSquare{kSquare8, 32, 32, false};
const Picture kTopDown{kTopDown24, 100, 60, true};

// Where the pattern of a rectangle takes pixel (x, y) from, by the rule that anchors it: row k of tiles starts at
// top + k x height, shifted 20 x k columns (modulo the width) into the picture, and runs in whole tiles from
// `left` until a tile reaches `right`. False where no tile lies.
bool PatternSource(const RECT& rect, const Picture& picture, int64_t x, int64_t y, int64_t* column, int64_t* stored) {
  // The 64-bit copies carry the arithmetic below: with a rectangle from INT_MIN to INT_MAX, sums
  // and differences of its edges do not fit in 32 bits.
  const int64_t w = picture.width, h = picture.height;
  // An empty or inverted width needs its own test, because the first tile computed below reaches
  // past `left` whatever `right` is. The other two tests keep the later division and modulo on
  // non-negative numbers.
  if (rect.left >= rect.right || y < rect.top || x < rect.left) return false;
  const int64_t k = (y - rect.top) / h;
  // A row exists when its top lies above `bottom`, and then it is drawn at full height. With
  // bottom 50 and height 32, row 1 starts at 32 and runs to 64, and row 2 does not start. An empty
  // or inverted height already fails here for row 0.
  if (rect.top + k * h >= rect.bottom) return false;
  const int64_t shift = 20 * k % w;
  // The first tile lacks its leftmost `shift` columns, so it is w - shift wide and ends here.
  int64_t end = rect.left + w - shift;
  // Rounds the remaining distance up to whole tiles. For 0 to 100 with w = 32, row 1 has shift 20
  // and a first end of 12; (100 - 12 + 31) / 32 is 3 tiles, so the row ends at 108, beyond the
  // rectangle.
  if (end < rect.right) end += (rect.right - end + w - 1) / w * w;
  if (x >= end) return false;
  *column = (x - rect.left + shift) % w;
  // The distance from the tile's top is the stored row of a top-down picture. A bottom-up one
  // stores its lowest row first, so displayed row 0 of 32 is stored row 31.
  const int64_t fromTop = y - rect.top - k * h;
  *stored = picture.topDown ? fromTop : h - 1 - fromTop;
  return true;
}

// The canvas after the pattern: the rule's pixels inside `visible`, the background elsewhere.
void ExpectPattern(const Canvas& canvas, const RECT& rect, const Picture& picture, const RECT& visible) {
  // Mismatches are counted and reported once at the end, since one misplaced tile would otherwise
  // produce hundreds of failures.
  int wrong = 0;
  std::string first;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      int64_t column = 0, stored = 0;
      // `visible` is half-open like a GDI rectangle. Outside it PatternSource is not called at
      // all, and the background is expected even where the pattern has a tile.
      const bool inside = x >= visible.left && x < visible.right && y >= visible.top && y < visible.bottom;
      const COLORREF expected =
          inside && PatternSource(rect, picture, x, y, &column, &stored)
              ? FixtureColor(picture.id, static_cast<int>(column), static_cast<int>(stored))
              : kBackground;
      // The increment runs only for a differing pixel, so `first` keeps the topmost mismatch, the
      // leftmost one in its row.
      if (canvas.Pixel(x, y) != expected && wrong++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorName(canvas.Pixel(x, y)) +
                ", expected " + ColorName(expected);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << wrong << " pixels differ; first: " << first;
}

struct PatternCase {
  const char* name;
  Picture picture;
  RECT rect;
};

// Widths 20 and 10 divide the step of 20, so their rows are not staggered, while width 16 shifts
// by 4, 8, 12 and then 0. Several rectangles start left of and above the canvas, which makes the
// visible tiles depend on the phase counted from a distant corner. The INT_MIN to INT_MAX ones are
// wider than an int can express and hold far too many tiles to visit one by one.
const PatternCase kPatternCases[] = {
    {"Example", kSquare, {0, 0, 100, 50}},
    {"Offset", kSquare, {7, 5, 120, 66}},
    {"BeyondTheCanvas", kSquare, {-50, -45, 400, 300}},
    {"Width16", {kShort8, 16, 8, false}, {0, 0, 140, 70}},
    {"Width20", {kFour4, 20, 10, false}, {3, 1, 137, 70}},
    {"Width10", {kRgb16, 10, 6, false}, {0, 0, 140, 70}},
    {"TopDownWidth100", kTopDown, {2, 3, 140, 70}},
    {"OnePixelRows", kSquare, {0, 0, 140, 1}},
    {"FarFromTheCanvas", kSquare, {-100000, -70000, 140, 70}},
    {"Huge", kSquare, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
    {"HugeOnePixelTile", {kDot24, 1, 1, false}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
    {"HugeTopDown", kTopDown, {INT_MIN + 3, INT_MIN, INT_MAX, INT_MAX - 5}},
};

TEST_P(ResourceTest, PatternTilesTheRectangleWithStaggeredRows) {
  for (const PatternCase& c : kPatternCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(140, 70, kBackground);
    // Taken after the canvas exists and compared before it goes, so the canvas's own objects are
    // in both counts and cancel out.
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &c.rect, module_, c.picture.id), 1);
    ExpectSameLiveCounts(before);
    ExpectPattern(canvas, c.rect, c.picture, RECT{0, 0, 140, 70});
  }
}

TEST_P(ResourceTest, PatternStaysInsideTheClippingRegion) {
  // Reaches beyond the 140 x 70 canvas on all four sides, so the clipping region alone limits what
  // may change.
  const RECT rect{-300, -200, 1000, 900};
  for (const RECT& clip : {RECT{40, 20, 90, 45}, RECT{0, 0, 1, 1}, RECT{139, 69, 140, 70}, RECT{31, 0, 33, 70}}) {
    SCOPED_TRACE(std::to_string(clip.left) + "," + std::to_string(clip.top));
    Canvas canvas(140, 70, kBackground);
    HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    SelectClipRgn(canvas.dc(), region);
    // SelectClipRgn works with a copy of the region, so the handle can be deleted before the
    // drawing.
    DeleteObject(region);
    EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &rect, module_, kSquare8), 1);
    ExpectPattern(canvas, rect, kSquare, clip);
  }
}

// Drawing nothing is still a success: with a valid rectangle pointer and a picture that exists,
// the result is 1 even when the rectangle or the picture has no area. A null rectangle gives 0.
TEST_P(ResourceTest, PatternOfNothingDrawsNothing) {
  struct Case {
    const char* name;
    UINT id;
    RECT rect;
  } const cases[] = {
      {"EmptyHeight", kSquare8, {0, 10, 100, 10}},
      {"InvertedHeight", kSquare8, {0, 50, 100, 0}},
      {"EmptyWidth", kSquare8, {10, 0, 10, 50}},
      {"InvertedWidth", kSquare8, {100, 0, 0, 50}},
      {"PictureWithoutColumns", kNoWidth24, {0, 0, 100, 50}},
      {"PictureWithoutRows", kNoHeight24, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(140, 70, kBackground);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &c.rect, module_, c.id), 1);
    ExpectSameLiveCounts(before);
    // PatternSource finds no tile in an empty rectangle, so this expects background everywhere;
    // kSquare merely fills the parameter.
    ExpectPattern(canvas, RECT{0, 0, 0, 0}, kSquare, RECT{0, 0, 140, 70});
  }
  Canvas canvas(140, 70, kBackground);
  EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), nullptr, module_, kSquare8), 0);
  // The null rectangle is refused for a number that does not exist too, instead of going on to the
  // grey fill.
  EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), nullptr, module_, 999), 0);
  ExpectPattern(canvas, RECT{0, 0, 0, 0}, kSquare, RECT{0, 0, 140, 70});
}

// A missing resource, and one refused as malformed (rows beyond its end), fill the caller's rectangle with the
// light grey stock brush, and the result is FillRect's.
TEST_P(ResourceTest, MissingPatternFillsTheRectangleLightGrey) {
  for (UINT id : {999u, static_cast<UINT>(kTruncated24)}) {
    SCOPED_TRACE(id);
    Canvas canvas(12, 6, kBackground);
    // Seven columns and three rows: right 9 and bottom 4 are exclusive, as the L block in the
    // expected picture shows.
    const RECT rect{2, 1, 9, 4};
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &rect, module_, id), 1);
    ExpectSameLiveCounts(before);
    ExpectPixels(canvas, 0, 0, {"............", "..LLLLLLL...", "..LLLLLLL...", "..LLLLLLL...", "............",
                                "............"},
                 {{'.', kBackground}, {'L', kLightGrey}});
    // For an empty rectangle and for a null DC the expected value is whatever FillRect itself
    // returns for the same arguments, so no particular number is assumed.
    const RECT empty{5, 5, 5, 9};
    EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &empty, module_, id),
              FillRect(canvas.dc(), &empty, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))));
    EXPECT_EQ(QDIB_DrawPattern(nullptr, &rect, module_, id),
              FillRect(nullptr, &rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))));
  }
}

// The pattern under a DC's coordinate spaces must leave exactly the pixels of the plain walk: every tile of the
// rectangle, asked of RectVisible and drawn with the same StretchDIBits call when it says yes, on a second DC with
// the same mapping.
struct LockedPicture {
  // Both pointers lead into the resource data of the loaded module: they are not to be freed and
  // hold only while the module stays loaded. A null info means the lookup failed.
  const BITMAPINFO* info = nullptr;
  const void* bits = nullptr;
  int width = 0, height = 0;
};

LockedPicture LockPicture(HMODULE module, UINT id) {
  LockedPicture picture;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  // An RT_BITMAP resource has no file header, so the locked data begins with the BITMAPINFOHEADER.
  const auto* header = loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
  if (header == nullptr) return picture;
  // A biClrUsed of 0 stands for the full table at 8 bits or fewer, such as 16 entries at 4 bits,
  // and for no table at greater depths.
  const DWORD colors = header->biClrUsed != 0 ? header->biClrUsed : header->biBitCount <= 8 ? 1u << header->biBitCount : 0;
  picture.info = reinterpret_cast<const BITMAPINFO*>(header);
  // The rows follow the header and its 4-byte colour entries: a 40-byte header with 16 colours
  // puts them at byte 104.
  picture.bits = reinterpret_cast<const BYTE*>(header) + header->biSize + 4 * colors;
  picture.width = header->biWidth;
  // A negative biHeight marks a top-down picture; the walk needs the number of rows without the
  // sign.
  picture.height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  return picture;
}

// Visits the tiles one by one in int arithmetic, so it suits modest rectangles, and the picture
// must have a non-zero width and height or the loops would not advance.
void DrawPlainWalk(HDC dc, const RECT& rect, const LockedPicture& picture) {
  const int w = picture.width, h = picture.height;
  // The row loop tests `bottom` only after a row has been drawn, so an empty or inverted height
  // has to be turned away beforehand.
  if (rect.top >= rect.bottom) return;
  int shift = 0;
  for (int y = rect.top;; y += h) {
    for (int x = rect.left; x < rect.right;) {
      // Only the first tile of a row is cut. As shift stays below w, it is at least one column
      // wide, so x moves on and no later tile is taken for the first.
      const int width = x == rect.left ? w - shift : w;
      const int sourceX = x == rect.left ? shift : 0;
      // The tile is in logical coordinates, which RectVisible and StretchDIBits both take through
      // the DC's mapping.
      const RECT tile{x, y, x + width, y + h};
      if (RectVisible(dc, &tile))
        StretchDIBits(dc, x, y, width, h, sourceX, 0, width, h, picture.bits, picture.info, DIB_RGB_COLORS, SRCCOPY);
      x += width;
    }
    // Adding 20 row by row gives the same shifts as PatternSource's 20 * k % w: 0, 20, 8, 28 for a
    // width of 32.
    shift = (shift + 20) % w;
    if (y + h >= rect.bottom) break;
  }
}

// One coordinate setup as a captureless function, so that it can be applied in the same way to
// both DCs of a comparison.
struct MappedCase {
  const char* name;
  void (*apply)(HDC dc);
  RECT rect;          // covers what the 200 x 200 canvas shows, and more
  bool coversCanvas;  // the walk paints (nearly) every pixel: an axis-aligned mapping leaves no gaps between tiles
};

const MappedCase kMappedCases[] = {
    {"Origins",
     [](HDC dc) {
       SetViewportOrgEx(dc, 13, -7, nullptr);
       SetWindowOrgEx(dc, -5, 9, nullptr);
     },
     {-30, -20, 230, 240}, true},
    {"Scaled3By2", [](HDC dc) { Anisotropic(dc, 1, 1, 3, 2); }, {-10, -10, 90, 120}, true},
    {"ScaledDownTwoThirds", [](HDC dc) { Anisotropic(dc, 3, 3, 2, 2); }, {-20, -20, 330, 330}, true},
    {"FlippedInX",
     [](HDC dc) {
       Anisotropic(dc, 1, 1, -1, 1);
       SetViewportOrgEx(dc, 200, 0, nullptr);
     },
     {-20, -20, 230, 230}, true},
    {"FlippedInY",
     [](HDC dc) {
       Anisotropic(dc, 1, 1, 1, -1);
       SetViewportOrgEx(dc, 0, 200, nullptr);
     },
     {-20, -20, 230, 230}, true},
    {"FlippedBothScaled",
     [](HDC dc) {
       Anisotropic(dc, 2, 2, -3, -5);
       SetViewportOrgEx(dc, 190, 197, nullptr);
     },
     {-20, -20, 140, 100}, true},
    {"LoMetric",
     [](HDC dc) {
       // Positive y points upwards in the metric modes, so the origin moves to the canvas's bottom
       // edge to bring positive coordinates into view.
       SetMapMode(dc, MM_LOMETRIC);
       SetViewportOrgEx(dc, 0, 200, nullptr);
     },
     {-40, -40, 580, 580}, true},
    {"HiMetric",
     [](HDC dc) {
       // A unit is 0.01 mm here against 0.1 mm in MM_LOMETRIC, so the rectangle needs about ten
       // times the extent to cover the same canvas.
       SetMapMode(dc, MM_HIMETRIC);
       SetViewportOrgEx(dc, 0, 200, nullptr);
     },
     {-400, -400, 5700, 5700}, true},
    {"Twips",
     [](HDC dc) {
       SetMapMode(dc, MM_TWIPS);
       SetViewportOrgEx(dc, 0, 200, nullptr);
     },
     {-200, -200, 3200, 3200}, true},
    {"RightToLeft", [](HDC dc) { SetLayout(dc, LAYOUT_RTL); }, {-20, -20, 230, 230}, true},
    {"RightToLeftScaledWithOrigins",
     [](HDC dc) {
       SetLayout(dc, LAYOUT_RTL);
       Anisotropic(dc, 2, 2, 3, 3);
       SetViewportOrgEx(dc, 10, 5, nullptr);
       SetWindowOrgEx(dc, 3, -4, nullptr);
     },
     {-140, -40, 160, 160}, true},
    {"Rotated10Degrees", [](HDC dc) { World(dc, XFORM{0.984808f, 0.173648f, -0.173648f, 0.984808f, 20, 2}); },
     {-60, -60, 260, 260}, false},
    {"RotatedMinus30Degrees", [](HDC dc) { World(dc, XFORM{0.866025f, -0.5f, 0.5f, 0.866025f, 100, 100}); },
     {-160, -160, 160, 160}, false},
    {"Rotated90Degrees", [](HDC dc) { World(dc, XFORM{0, 1, -1, 0, 200, 0}); }, {-20, -20, 230, 230}, false},
    {"ShearedWithAFlippedViewport",
     [](HDC dc) {
       // The world transform acts before the window and viewport mapping, so the flip and the
       // origins below apply to coordinates that are already sheared.
       World(dc, XFORM{1.5f, 0.25f, -0.5f, 1.25f, 20.3f, 0.7f});
       Anisotropic(dc, 2, 3, 3, -2);
       SetViewportOrgEx(dc, 0, 200, nullptr);
       SetWindowOrgEx(dc, -1, 2, nullptr);
     },
     {-300, -300, 400, 400}, false},
};

TEST_P(ResourceTest, PatternUnderAMappingLeavesThePixelsOfThePlainWalk) {
  const UINT ids[] = {kSquare8, kTopDown24};
  for (const MappedCase& c : kMappedCases) {
    for (UINT id : ids) {
      for (bool clipped : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + " picture " + std::to_string(id) + (clipped ? " clipped" : ""));
        const LockedPicture picture = LockPicture(module_, id);
        ASSERT_NE(picture.info, nullptr);
        Canvas pattern(200, 200, kBackground), walk(200, 200, kBackground);
        // Both DCs get the same mapping and clipping before anything is drawn; a difference in
        // pixels can then come only from the choice of tiles or from the calls that draw them.
        for (HDC dc : {pattern.dc(), walk.dc()}) {
          c.apply(dc);
          if (clipped) {
            // A device region: the same pixels whatever the mapping.
            HRGN region = CreateRectRgn(60, 70, 131, 150);
            SelectClipRgn(dc, region);
            DeleteObject(region);
          }
        }
        EXPECT_EQ(QDIB_DrawPattern(pattern.dc(), &c.rect, module_, id), 1);
        DrawPlainWalk(walk.dc(), c.rect, picture);
        int differing = 0, painted = 0;
        std::string first;
        for (int y = 0; y < 200; ++y) {
          for (int x = 0; x < 200; ++x) {
            const COLORREF want = walk.Pixel(x, y), got = pattern.Pixel(x, y);
            // Counts the walk's pixels, not the pattern's, to show that the reference itself drew
            // something.
            if (want != kBackground) ++painted;
            if (want != got && differing++ == 0)
              first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorName(got) + ", the walk's " +
                      ColorName(want);
          }
        }
        EXPECT_EQ(differing, 0) << differing << " pixels differ; first: " << first;
        // Mapped tiles may leave a seam of a pixel where rounding meets a flip; nearly all of it is painted.
        const int area = clipped ? 71 * 80 : 200 * 200;
        EXPECT_GT(painted, c.coversCanvas ? area * 95 / 100 : 0) << "the walk drew " << painted;
      }
    }
  }
}

#ifndef _WIN32
// One StretchDIBits call reduced to what varies between tiles. The members are 64-bit like the
// trace's arguments, and the defaulted comparison lets whole lists be compared, order included.
struct Tile {
  int64_t x, y, width, sourceX;
  bool operator==(const Tile&) const = default;
};

std::string Describe(const std::vector<Tile>& tiles) {
  std::string text;
  for (const Tile& t : tiles) {
    text += "(" + std::to_string(t.x) + "," + std::to_string(t.y) + " w" + std::to_string(t.width) + " from " +
            std::to_string(t.sourceX) + ") ";
  }
  return text;
}

// The plain walk over every tile of a (small) rectangle, keeping those that meet `visible`.
std::vector<Tile> WalkedTiles(const RECT& rect, int64_t w, int64_t h, const RECT& visible) {
  std::vector<Tile> tiles;
  // An empty `visible` needs this test: the overlap condition below would accept a tile from -31
  // to 1 for the empty range at 0, since -31 < 0 and 1 > 0.
  if (rect.top >= rect.bottom || visible.left >= visible.right || visible.top >= visible.bottom) return tiles;
  int64_t shift = 0;
  for (int64_t y = rect.top;; y += h) {
    for (int64_t x = rect.left; x < rect.right;) {
      const int64_t width = x == rect.left ? w - shift : w;
      // Half-open overlap: a tile that ends exactly at visible.left, or starts at visible.right,
      // does not count.
      if (x < visible.right && x + width > visible.left && y < visible.bottom && y + h > visible.top)
        tiles.push_back({x, y, width, x == rect.left ? shift : 0});
      x += width;
    }
    shift = (shift + 20) % w;
    if (y + h >= rect.bottom) break;
  }
  return tiles;
}

struct TracedPattern {
  std::vector<Tile> drawn;
  int rectVisibleCalls = 0;
};

// The StretchDIBits calls of one QDIB_DrawPattern, each checked to be an unscaled tile (whole-height unless the
// height is given as -1).
TracedPattern TracePattern(HDC dc, const RECT& rect, HMODULE module, UINT id, int64_t height) {
  // The draw happens inside the traced call, so the entries hold what this one pattern asked of
  // GDI.
  const std::vector<QdiagTraceEntry> entries = TraceOf([&] { EXPECT_EQ(QDIB_DrawPattern(dc, &rect, module, id), 1); });
  TracedPattern traced;
  traced.rectVisibleCalls = static_cast<int>(OnlyOperation(entries, "RectVisible").size());
  for (const QdiagTraceEntry& entry : OnlyOperation(entries, "StretchDIBits")) {
    // The arguments stand in StretchDIBits's own order after the DC at 0: destination x, y, width
    // and height at 1 to 4, source x, y, width and height at 5 to 8, and the raster operation at
    // 12.
    const int64_t* a = entry.arguments;
    if (height >= 0) {
      EXPECT_EQ(a[4], height);
    }
    EXPECT_EQ(a[6], 0);
    // Equal source and destination sizes mean that any scaling is left to the DC's mapping.
    EXPECT_EQ(a[7], a[3]);
    EXPECT_EQ(a[8], a[4]);
    EXPECT_EQ(a[12], SRCCOPY);
    traced.drawn.push_back({a[1], a[2], a[3], a[5]});
  }
  return traced;
}

TEST_P(ResourceTest, PatternExampleDrawsTheListedTiles) {
  Canvas canvas(140, 70, kBackground);
  // Row 0 needs four tiles to pass 100 and ends at 128. Row 1 starts with the last 12 columns of
  // the picture, from source column 20, and ends at 108.
  const TracedPattern traced = TracePattern(canvas.dc(), RECT{0, 0, 100, 50}, module_, kSquare8, 32);
  const std::vector<Tile> expected = {{0, 0, 32, 0},   {32, 0, 32, 0},  {64, 0, 32, 0},  {96, 0, 32, 0},
                                      {0, 32, 12, 20}, {12, 32, 32, 0}, {44, 32, 32, 0}, {76, 32, 32, 0}};
  EXPECT_EQ(traced.drawn, expected) << Describe(traced.drawn);
}

// rowShift of each row: the source column of its first tile.
TEST_P(ResourceTest, PatternRowsAreStaggeredByTwentyModuloTheWidth) {
  struct Case {
    const char* name;
    UINT id;
    int64_t width, height;
    std::vector<int64_t> shifts;
  } const cases[] = {
      {"Width32", kSquare8, 32, 32, {0, 20, 8, 28, 16, 4, 24, 12, 0}},
      {"Width16", kShort8, 16, 8, {0, 4, 8, 12, 0}},
      {"Width100", kTopDown24, 100, 60, {0, 20, 40, 60, 80, 0}},
      {"Width20", kFour4, 20, 10, {0, 0, 0}},
      {"Width10", kRgb16, 10, 6, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int rows = static_cast<int>(c.shifts.size());
    Canvas canvas(120, static_cast<int>(c.height) * rows, kBackground);
    // The height is a whole number of rows, so the rectangle yields exactly as many rows as there
    // are shifts listed.
    const RECT rect{0, 0, 110, static_cast<LONG>(c.height) * rows};
    const TracedPattern traced = TracePattern(canvas.dc(), rect, module_, c.id, c.height);
    std::vector<int64_t> shifts;
    for (const Tile& tile : traced.drawn) {
      // The rectangle starts at 0, so a tile at x = 0 is the first of its row, and the shifts are
      // collected from top to bottom.
      if (tile.x == 0) shifts.push_back(tile.sourceX);
    }
    EXPECT_EQ(shifts, c.shifts);
    EXPECT_EQ(traced.drawn, WalkedTiles(rect, c.width, c.height, RECT{0, 0, 120, rect.bottom}))
        << Describe(traced.drawn);
  }
}

// A clipping region over a few tiles of a large rectangle: drawing calls for exactly the tiles that touch it, in
// the walk's order, and a RectVisible question only for those.
TEST_P(ResourceTest, PatternDrawsOnlyTheTilesThatTouchTheClippingRegion) {
  // The last rectangle holds a single tile, from -31 to 1 both ways, which shows just pixel (0, 0)
  // on the canvas.
  const RECT rects[] = {{-3000, -2000, 5000, 4000}, {5, 7, 300, 200}, {-31, -31, 1, 1}};
  const RECT clips[] = {{40, 20, 90, 45}, {0, 0, 140, 70}, {64, 32, 65, 33}, {139, 0, 140, 70}, {0, 0, 0, 0}};
  for (const RECT& rect : rects) {
    for (const RECT& clip : clips) {
      SCOPED_TRACE(std::to_string(rect.left) + " clip " + std::to_string(clip.left) + "," +
                   std::to_string(clip.top) + "," + std::to_string(clip.right));
      Canvas canvas(140, 70, kBackground);
      // The clip of four zeros makes an empty region, which hides everything; a null region would
      // instead remove the clipping. No drawing call and no RectVisible question is expected for
      // it.
      HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
      SelectClipRgn(canvas.dc(), region);
      DeleteObject(region);
      const TracedPattern traced = TracePattern(canvas.dc(), rect, module_, kSquare8, 32);
      const std::vector<Tile> expected = WalkedTiles(rect, 32, 32, clip);
      EXPECT_EQ(traced.drawn, expected) << Describe(traced.drawn);
      EXPECT_EQ(traced.rectVisibleCalls, static_cast<int>(expected.size()));
    }
  }
}

// Under a mapping, a rectangle over the whole plane still costs about the tiles the canvas shows: the drawn ones
// and a ring of RectVisible questions around them.
TEST_P(ResourceTest, HugePatternUnderAMappingCostsAboutTheTilesItShows) {
  // Halving the limits keeps right - left at 2147483647, which still fits in an int.
  const RECT huge{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
  for (const MappedCase& c : kMappedCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(200, 200, kBackground);
    c.apply(canvas.dc());
    const TracedPattern traced = TracePattern(canvas.dc(), huge, module_, kSquare8, -1);
    // Without a drawn tile the limit below would say little, as it would come down to the fixed
    // allowance of 200.
    EXPECT_GT(traced.drawn.size(), 0u);
    // The limit grows with the tiles drawn and not with the rectangle: 50 drawn tiles allow 300
    // questions.
    EXPECT_LE(traced.rectVisibleCalls, 2 * static_cast<int>(traced.drawn.size()) + 200);
  }
}

// The whole 32-bit plane with a 1 x 1 tile: only the canvas's 140 x 70 tiles are drawn.
TEST_P(ResourceTest, HugePatternCostsTheTilesItShows) {
  Canvas canvas(140, 70, kBackground);
  const TracedPattern traced =
      TracePattern(canvas.dc(), RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, module_, kDot24, 1);
  EXPECT_EQ(traced.drawn.size(), 140u * 70u);
  EXPECT_EQ(traced.rectVisibleCalls, 140 * 70);
  // front() and back() need a non-empty list, so the test stops here if nothing was drawn.
  ASSERT_FALSE(traced.drawn.empty());
  EXPECT_EQ(traced.drawn.front(), (Tile{0, 0, 1, 0}));
  EXPECT_EQ(traced.drawn.back(), (Tile{139, 69, 1, 0}));
}

// A resource that cannot be loaded or locked is a missing one: light grey, and nothing stays acquired.
TEST_P(ResourceTest, FailedPatternLookupsFillLightGreyAndLeakNothing) {
  for (QdiagKind kind : {QDIAG_RESOURCE, QDIAG_RESOURCE_LOCK}) {
    SCOPED_TRACE(QdiagKindName(kind));
    Canvas canvas(12, 6, kBackground);
    const RECT rect{0, 0, 12, 6};
    const LiveCounts before = TakeLiveCounts();
    // Armed right before the draw and cleared right after it, so that the fault meets the
    // pattern's own lookup and does not linger for later calls.
    QdiagFailAcquisition(kind, 1);
    EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &rect, module_, kSquare8), 1);
    QdiagClearFaults();
    ExpectSameLiveCounts(before);
    // The last pixel of the 12 x 6 rectangle, so the grey must have reached the far corner.
    EXPECT_EQ(canvas.Pixel(11, 5), kLightGrey);
  }
}

TEST_P(ResourceTest, MissingPatternIsOneFillRectWithTheStockBrush) {
  Canvas canvas(12, 6, kBackground);
  const RECT rect{2, 1, 9, 4};
  const std::vector<QdiagTraceEntry> fills = OnlyOperation(
      TraceOf([&] { EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &rect, module_, 999), 1); }), "FillRect");
  ASSERT_EQ(fills.size(), 1u);
  // Compares addresses, not contents: a copy of the rectangle with equal edges would fail.
  EXPECT_EQ(fills[0].arguments[1], reinterpret_cast<intptr_t>(&rect)) << "the caller's rectangle itself";
  EXPECT_EQ(fills[0].arguments[2], reinterpret_cast<intptr_t>(GetStockObject(LTGRAY_BRUSH)));
}
#endif

}  // namespace

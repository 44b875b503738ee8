// QDIB_MergeDraw: the base picture with the overlay painted into it off-screen, copied as W x H pixels to (0, 0)
// of the target, with nothing of the library's left behind.
#include <climits>
#include <string>
#include <vector>

#include "resource/expected_cell.h"
#include "resource/resource_fixture.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "qorvel_diagnostics.h"
#include "support/gdi_trace.h"
#endif

namespace {

constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);

struct Placed {
  UINT id;
  int width, height;  // height as displayed
  bool topDown;
  int x, y;           // where the picture's top-left corner lies on the canvas
};

// The stored row that displayed row r (from the top) of a picture shows.
int StoredRow(const Placed& p, int r) { return p.topDown ? r : p.height - 1 - r; }

bool Covers(const Placed& p, int x, int y) {
  return x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
}

// Pixel by pixel: the overlay where it lies inside the base, the base elsewhere inside its own rectangle at
// (0, 0), and the background beyond.
void ExpectMerged(const Canvas& canvas, const Placed& base, const Placed& overlay) {
  int wrong = 0;
  std::string first;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      COLORREF expected = kBackground;
      if (Covers(base, x, y)) {
        const Placed& shown = Covers(overlay, x, y) ? overlay : base;
        expected = FixtureColor(shown.id, x - shown.x, StoredRow(shown, y - shown.y));
      }
      if (canvas.Pixel(x, y) != expected && wrong++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorName(canvas.Pixel(x, y)) +
                ", expected " + ColorName(expected);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << wrong << " pixels differ; first: " << first;
}

constexpr Placed At(Placed p, int x, int y) {
  p.x = x;
  p.y = y;
  return p;
}

constexpr Placed kSquare24At0{kSquare24, 32, 32, false, 0, 0};
constexpr Placed kRgb32Picture{kRgb32, 8, 8, false, 0, 0};
constexpr Placed kTopDown24At0{kTopDown24, 100, 60, true, 0, 0};
constexpr Placed kTopDown8Picture{kTopDown8, 30, 30, true, 0, 0};
constexpr Placed kQuad24Picture{kQuad24, 64, 64, false, 0, 0};

struct MergeCase {
  const char* name;
  Placed base, overlay;
  int unused1, unused2;
};

const MergeCase kMergeCases[] = {
    {"OverlayInside", kSquare24At0, At(kRgb32Picture, 5, 3), 0, 0},
    {"UnusedArgumentsIgnored", kSquare24At0, At(kRgb32Picture, 5, 3), 100, -7},
    {"UnusedArgumentsExtreme", kSquare24At0, At(kRgb32Picture, 5, 3), INT_MIN, INT_MAX},
    {"OverlayOverTheRightAndTopEdges", kSquare24At0, At(kRgb32Picture, 28, -3), 0, 0},
    {"OverlayOverTheLeftAndBottomEdges", kSquare24At0, At(kRgb32Picture, -6, 27), 0, 0},
    {"OverlayLargerThanTheBase", At(kRgb32Picture, 0, 0), At(kSquare24At0, -5, -9), 1, 1},
    {"OverlayOfTheBaseSize", kSquare24At0, At(Placed{kSquare8, 32, 32, false, 0, 0}, 0, 0), 0, 0},
    {"OverlayWhollyOutside", kSquare24At0, At(kRgb32Picture, 40, 0), 0, 0},
    {"TopDownBase", kTopDown24At0, At(kQuad24Picture, 70, 20), 0, 0},
    {"TopDownOverlay", kQuad24Picture, At(kTopDown8Picture, 10, 5), 0, 0},
    {"BothTopDown", kTopDown24At0, At(kTopDown8Picture, -4, 40), 0, 0},
};

TEST_P(ResourceTest, MergeCopiesTheCompositionToTheOrigin) {
  for (const MergeCase& c : kMergeCases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(110, 70, kBackground);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), module_, c.base.id, c.unused1, c.unused2, c.overlay.id, c.overlay.x,
                             c.overlay.y, nullptr),
              1);
    ExpectSameLiveCounts(before);
    ExpectMerged(canvas, c.base, c.overlay);
  }
}

// The composition as two plain drawings: the base at (0, 0) over black (what a new bitmap holds where a
// run-length base writes nothing), then the overlay clipped to the base.
void DrawReference(const Canvas& canvas, HMODULE module, UINT base, int width, int height, UINT overlay, int x,
                   int y) {
  const RECT area{0, 0, width, height};
  FillRect(canvas.dc(), &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  QDIB_Draw(canvas.dc(), module, base, 0, 0, 1, 0, 1, 0);
  IntersectClipRect(canvas.dc(), 0, 0, width, height);
  QDIB_Draw(canvas.dc(), module, overlay, x, y, 1, 0, 1, 0);
  SelectClipRgn(canvas.dc(), nullptr);
}

// Every depth and encoding as base and as overlay: 1, 4, 8 bits with full and short tables, 16 bits plain and
// with bit fields, 24, 32 bits plain and with bit fields, run-length 8 and 4 bits, top-down.
TEST_P(ResourceTest, MergeOfEveryDepthMatchesTwoPlainDrawings) {
  const UINT pictures[] = {kMono1, kFour4, kShort8, kSquare8, kRgb16, kBitfields16, kQuad24,
                           kRgb32, kBitfields32, kRle8, kRle4, kTopDown8};
  for (UINT base : pictures) {
    int width = 0, height = 0;
    HPALETTE palette = nullptr;
    ASSERT_EQ(QDIB_GetInfo(module_, base, &width, &height, &palette), 1);
    height = height < 0 ? -height : height;
    for (UINT overlay : pictures) {
      for (const POINT at : {POINT{2, 1}, POINT{-3, -2}}) {
        SCOPED_TRACE("base " + std::to_string(base) + " overlay " + std::to_string(overlay) + " at " +
                     std::to_string(at.x));
        Canvas merged(width + 5, height + 4, kBackground), reference(width + 5, height + 4, kBackground);
        const LiveCounts before = TakeLiveCounts();
        EXPECT_EQ(QDIB_MergeDraw(merged.dc(), module_, base, 0, 0, overlay, at.x, at.y, nullptr), 1);
        ExpectSameLiveCounts(before);
        DrawReference(reference, module_, base, width, height, overlay, at.x, at.y);
        ExpectSameCanvas(reference, merged, "the merge");
      }
    }
  }
}

TEST_P(ResourceTest, MergeWithoutItsPicturesCopiesWhatItHas) {
  Canvas canvas(40, 36, kBackground);
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), module_, 999, 0, 0, kRgb32, 0, 0, nullptr), 0);
  ExpectSameLiveCounts(before);
  ExpectMerged(canvas, Placed{999, 0, 0, false, 0, 0}, kRgb32Picture);
  // A missing overlay: the base alone.
  EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), module_, kSquare24, 0, 0, 999, 3, 3, nullptr), 1);
  ExpectSameLiveCounts(before);
  ExpectMerged(canvas, kSquare24At0, Placed{999, 0, 0, false, 0, 0});
  // No target: the pictures are found, nothing is drawn, nothing stays.
  EXPECT_EQ(QDIB_MergeDraw(nullptr, module_, kSquare24, 0, 0, kRgb32, 3, 3, nullptr), 1);
  ExpectSameLiveCounts(before);
}

// The caller's palette is selected into the memory DC for the drawing and let go again: it stays valid and
// can be deleted at once; on a target of more than 256 colours it changes nothing.
TEST_P(ResourceTest, MergeLeavesTheCallersPaletteFree) {
  struct {
    WORD version = 0x300;
    WORD count = 3;
    PALETTEENTRY entries[3] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
  } logical;
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
  ASSERT_NE(palette, nullptr);
  Canvas canvas(40, 36, kBackground);
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), module_, kSquare24, 0, 0, kRgb32, 5, 3, palette), 1);
  ExpectSameLiveCounts(before);
  ExpectMerged(canvas, kSquare24At0, At(kRgb32Picture, 5, 3));
  PALETTEENTRY entries[3] = {};
  EXPECT_EQ(GetPaletteEntries(palette, 0, 3, entries), 3u);
  EXPECT_EQ(entries[1].peGreen, 255);
  EXPECT_TRUE(DeleteObject(palette));
}

#ifndef _WIN32
std::vector<QdiagTraceEntry> TraceMerge(HDC dc, HMODULE module, UINT base, UINT overlay, HPALETTE palette) {
  return TraceOf([&] { QDIB_MergeDraw(dc, module, base, 77, 88, overlay, 5, 3, palette); });
}

std::string Operations(const std::vector<QdiagTraceEntry>& entries) {
  std::string names;
  for (const QdiagTraceEntry& entry : entries) names += std::string(entry.operation) + " ";
  return names;
}

TEST_P(ResourceTest, MergeIsOneCompositionAndOneCopy) {
  Canvas canvas(40, 36, kBackground);
  const std::vector<QdiagTraceEntry> trace = TraceMerge(canvas.dc(), module_, kSquare24, kSquare8, nullptr);
  ASSERT_EQ(Operations(trace), "CreateCompatibleDC CreateDIBitmap SelectObject StretchDIBits BitBlt SelectObject "
                               "DeleteObject DeleteDC ");
  const int64_t target = reinterpret_cast<intptr_t>(canvas.dc());
  EXPECT_EQ(trace[0].arguments[0], target);
  // The bitmap is made for the target, from the base's own rows and header.
  EXPECT_EQ(trace[1].arguments[0], target);
  EXPECT_EQ(trace[1].arguments[2], CBM_INIT);
  EXPECT_EQ(trace[1].arguments[3] - trace[1].arguments[4], 40) << "rows right behind a 24-bit header";
  EXPECT_EQ(trace[1].arguments[5], DIB_RGB_COLORS);
  const int64_t memory = trace[2].arguments[0];
  const int64_t bitmap = trace[2].arguments[1];
  EXPECT_NE(memory, target);
  const int64_t overlay[] = {memory, 5, 3, 32, 32, 0, 0, 32, 32};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(trace[3].arguments[k], overlay[k]) << "StretchDIBits argument " << k;
  EXPECT_EQ(trace[3].arguments[9] - trace[3].arguments[10], 1064) << "the overlay's rows behind its 256 entries";
  EXPECT_EQ(trace[3].arguments[12], SRCCOPY);
  const int64_t copy[] = {target, 0, 0, 32, 32, memory, 0, 0, SRCCOPY};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(trace[4].arguments[k], copy[k]) << "BitBlt argument " << k;
  EXPECT_EQ(trace[5].arguments[0], memory);
  EXPECT_EQ(trace[6].arguments[0], bitmap);
  EXPECT_EQ(trace[7].arguments[0], memory);
}

TEST_P(ResourceTest, MergeSelectsThePaletteForTheDrawingOnly) {
  PALETTEENTRY entry{1, 2, 3, 0};
  struct {
    WORD version = 0x300;
    WORD count = 1;
    PALETTEENTRY entries[1];
  } logical;
  logical.entries[0] = entry;
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
  Canvas canvas(40, 36, kBackground);
  const std::vector<QdiagTraceEntry> trace = TraceMerge(canvas.dc(), module_, kSquare24, kRgb32, palette);
  ASSERT_EQ(Operations(trace), "CreateCompatibleDC CreateDIBitmap SelectObject SelectPalette RealizePalette "
                               "StretchDIBits BitBlt SelectPalette SelectObject DeleteObject DeleteDC ");
  const int64_t memory = trace[2].arguments[0];
  EXPECT_EQ(trace[3].arguments[0], memory);
  EXPECT_EQ(trace[3].arguments[1], reinterpret_cast<intptr_t>(palette));
  EXPECT_EQ(trace[3].arguments[2], FALSE);
  EXPECT_EQ(trace[4].arguments[0], memory);
  // Afterwards the memory DC gets its own palette back, before it is deleted.
  EXPECT_EQ(trace[7].arguments[0], memory);
  EXPECT_NE(trace[7].arguments[1], reinterpret_cast<intptr_t>(palette));
  EXPECT_NE(trace[7].arguments[1], 0);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST_P(ResourceTest, MissingBaseCreatesNothing) {
  Canvas canvas(40, 36, kBackground);
  const std::vector<QdiagTraceEntry> trace = TraceMerge(canvas.dc(), module_, 999, kRgb32, nullptr);
  EXPECT_EQ(Operations(trace), "");
}

// Failed acquisitions: a memory DC or bitmap that cannot be made gives 0 with the target untouched; an overlay
// that cannot be loaded leaves the base alone.
TEST_P(ResourceTest, MergeFailuresLeakNothing) {
  struct Fault {
    QdiagKind kind;
    int n;
    int result;
    bool baseShown;
  } const faults[] = {
      {QDIAG_MEMORY_DC, 1, 0, false}, {QDIAG_BITMAP, 1, 0, false},        {QDIAG_RESOURCE, 1, 0, false},
      {QDIAG_RESOURCE, 2, 1, true},   {QDIAG_RESOURCE_LOCK, 2, 1, true},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(std::string(QdiagKindName(f.kind)) + " " + std::to_string(f.n));
    Canvas canvas(40, 36, kBackground);
    const LiveCounts before = TakeLiveCounts();
    QdiagFailAcquisition(f.kind, f.n);
    EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), module_, kSquare24, 0, 0, kRgb32, 5, 3, nullptr), f.result);
    QdiagClearFaults();
    ExpectSameLiveCounts(before);
    ExpectMerged(canvas, f.baseShown ? kSquare24At0 : Placed{999, 0, 0, false, 0, 0}, Placed{999, 0, 0, false, 0, 0});
  }
}
#endif

}  // namespace

// Coordinates at the ends of the int range reach every entry point that takes a rectangle, a point or a size:
// none may overflow its arithmetic (the sanitizer build aborts on it), and each answers as GDI does.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "dib_builder.h"
#include "support/canvas.h"

namespace {

// Sends rectangles, points and sizes at or near the limits of int to GDI calls and checks both the
// answer and the 16 pixels of a small canvas. Small helpers make one call each, with red as the
// paint, and widen its answer to long long so that one table can hold line counts, BOOLs, region
// kinds and colours. The test at the end runs each table entry on a canvas of its own, so no clip
// or paint carries over. An entry may leave its result or its pixels unchecked through a marker
// value.
constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);
constexpr COLORREF kPaint = RGB(255, 0, 0);
// Its negation does not fit in an int, which makes it the hardest value for code that flips a
// negative size.
constexpr int kMin = INT_MIN;
constexpr int kMax = INT_MAX;

const std::vector<std::string> kUntouched = {"....", "....", "....", "...."};
const std::vector<std::string> kAll = {"XXXX", "XXXX", "XXXX", "XXXX"};

// Where a stretch's mapping needs more than 32 bits Wine's GDI wraps round: it draws nothing where the picture
// should show and reports lines for a source that wrapped onto the picture, while the platform layer maps exactly.
// There the two systems differ and the case checks only what they share (tests/gdi/blit_table_test.cpp checks
// such cases on their own).
constexpr long long kAnyResult = LLONG_MIN;
// An empty list works as the marker, because the test compares pixels only when the list has rows.
const std::vector<std::string> kAnyPixels = {};

// run is a plain function pointer, so the lambdas in the table cannot capture anything and get all
// they need from the DC and constants.
struct Case {
  const char* name;
  // Draws on (or asks about) a 4 x 4 canvas; the painting colour is red wherever a case paints.
  long long (*run)(HDC dc);
  // Wide enough to keep CLR_INVALID as the positive 4294967295 and to leave LLONG_MIN free as a
  // marker that no 32-bit answer can equal.
  long long result;
  std::vector<std::string> pixels;
};

// Paints with a brush that exists only for this call. The clip helpers also use it to make their
// clip visible as pixels.
long long Fill(HDC dc, int left, int top, int right, int bottom) {
  const RECT rect{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(kPaint);
  const int result = FillRect(dc, &rect, brush);
  DeleteObject(brush);
  return result;
}

// Hands back the BOOL as it is, so the table compares with TRUE and FALSE directly.
long long Visible(HDC dc, int left, int top, int right, int bottom) {
  const RECT rect{left, top, right, bottom};
  return RectVisible(dc, &rect);
}

// The clip that a region of these corners gives, then a fill of the whole canvas through it.
long long ClipToRegion(HDC dc, int left, int top, int right, int bottom) {
  HRGN region = CreateRectRgn(left, top, right, bottom);
  // -1 is none of the region kinds, so a failed creation cannot pass for a NULLREGION or an ERROR.
  if (region == nullptr) return -1;
  const int type = SelectClipRgn(dc, region);
  // The DC clips with its own copy, so the region may go before the fill that shows its effect.
  DeleteObject(region);
  Fill(dc, 0, 0, 4, 4);
  return type;
}

// The fill covers the whole canvas, so the painted pixels are exactly those the intersected clip
// lets through.
long long ClipToRect(HDC dc, int left, int top, int right, int bottom) {
  const int type = IntersectClipRect(dc, left, top, right, bottom);
  Fill(dc, 0, 0, 4, 4);
  return type;
}

// A red 4 x 4 source copied with BitBlt, or a red brush's pattern.
long long Blit(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, DWORD rop = SRCCOPY) {
  Canvas source(4, 4, kPaint);
  HBRUSH brush = CreateSolidBrush(kPaint);
  // PATCOPY paints with the selected brush and SRCCOPY ignores it, so the brush can be selected
  // for both.
  HGDIOBJ previous = SelectObject(dc, brush);
  // Sizes count from the start point. From kMin a width of kMax ends before kMin + kMax = -1, left
  // of the canvas, so nothing is drawn. A width of kMin at 0 runs leftwards and includes the
  // start, covering kMin + 1 to 0, so only pixel (0,0) is hit. The turned-round pattern starts at
  // kMax - 1 and reaches back to -1, which covers all columns.
  const BOOL result = BitBlt(dc, x, y, width, height, source.dc(), xSrc, ySrc, rop);
  // The brush must leave the DC before it is deleted, or it would live on while selected.
  SelectObject(dc, previous);
  DeleteObject(brush);
  return result;
}

// A red 4 x 4 picture drawn with StretchDIBits.
long long Stretch(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight) {
  DibBuilder dib(4, 4, 24);
  // With one colour throughout, the result shows only which canvas pixels were reached, not which
  // source pixel went where.
  for (int y = 0; y < 4; ++y) dib.DisplayRow(y, {Raw(kPaint), Raw(kPaint), Raw(kPaint), Raw(kPaint)});
  // With a source of 2^28 on 4 pixels, each canvas pixel stands for 2^26 source pixels, so the 4 x
  // 4 picture lands in a single one, at the bottom left because source rows count from the bottom.
  // With a destination of 2^28 starting at -2^27, one source pixel spans 2^26 canvas pixels and
  // the canvas lies inside it, all red.
  return StretchDIBits(dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, dib.bits(),
                       dib.info(), DIB_RGB_COLORS, SRCCOPY);
}

long long MakeSection(HDC dc, int width, int height, int bitCount) {
  DibBuilder dib(1, 1, bitCount);
  // Replaced after construction, so the builder computes its buffers for 1 x 1 and never
  // multiplies the extreme size.
  dib.info()->bmiHeader.biWidth = width;
  dib.info()->bmiHeader.biHeight = height;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  // A refusal must also leave bits null. Otherwise the answer is -1, which no section case
  // expects.
  if (bitmap == nullptr) return bits == nullptr ? 0 : -1;
  DeleteObject(bitmap);
  return 1;
}

// Returns 1 for a bitmap that was created, so the table's 0 means a refusal.
long long MakeCompatible(HDC dc, int width, int height) {
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  if (bitmap == nullptr) return 0;
  DeleteObject(bitmap);
  return 1;
}

// Reversed corners are treated differently by call: FillRect paints nothing, while RectVisible and
// IntersectClipRect put them in order and so see the whole plane. Missing the canvas is not a
// failure for drawing calls: FillRect and BitBlt still succeed and SetPixel returns the colour it
// was given. Only GetPixel has nothing to report and answers CLR_INVALID. StretchDIBits separates
// the two sides: a destination out of reach still gives 4 lines, a source off the picture gives 0.
const Case kCases[] = {
    {"FillRect wider than int", [](HDC dc) { return Fill(dc, kMin + 1, 0, kMax, 1); }, 1,
     {"XXXX", "....", "....", "...."}},
    {"FillRect of the whole plane", [](HDC dc) { return Fill(dc, kMin, kMin, kMax, kMax); }, 1, kAll},
    {"FillRect from the middle to the far corner", [](HDC dc) { return Fill(dc, 2, 2, kMax, kMax); }, 1,
     {"....", "....", "..XX", "..XX"}},
    {"FillRect at the far corner", [](HDC dc) { return Fill(dc, kMax - 1, kMax - 1, kMax, kMax); }, 1, kUntouched},
    {"FillRect at the near corner", [](HDC dc) { return Fill(dc, kMin, kMin, kMin + 1, kMin + 1); }, 1, kUntouched},
    {"FillRect turned round", [](HDC dc) { return Fill(dc, kMax, kMax, kMin, kMin); }, 1, kUntouched},

    {"RectVisible of the whole plane", [](HDC dc) { return Visible(dc, kMin, kMin, kMax, kMax); }, TRUE, kUntouched},
    {"RectVisible turned round", [](HDC dc) { return Visible(dc, kMax, kMax, kMin, kMin); }, TRUE, kUntouched},
    {"RectVisible at the far corner", [](HDC dc) { return Visible(dc, kMax - 1, kMax - 1, kMax, kMax); }, FALSE,
     kUntouched},
    {"RectVisible at the near corner", [](HDC dc) { return Visible(dc, kMin, kMin, kMin + 1, kMin + 1); }, FALSE,
     kUntouched},

    {"CreateRectRgn of the whole plane", [](HDC dc) { return ClipToRegion(dc, kMin, kMin, kMax, kMax); },
     SIMPLEREGION, kAll},
    {"CreateRectRgn at the far corner", [](HDC dc) { return ClipToRegion(dc, kMax - 1, kMax - 1, kMax, kMax); },
     SIMPLEREGION, kUntouched},
    {"IntersectClipRect of the whole plane", [](HDC dc) { return ClipToRect(dc, kMin, kMin, kMax, kMax); },
     SIMPLEREGION, kAll},
    {"IntersectClipRect turned round", [](HDC dc) { return ClipToRect(dc, kMax, kMax, kMin, kMin); },
     SIMPLEREGION, kAll},
    {"IntersectClipRect at the far corner",
     [](HDC dc) { return ClipToRect(dc, kMax - 1, kMax - 1, kMax, kMax); }, SIMPLEREGION, kUntouched},

    {"BitBlt from the near corner", [](HDC dc) { return Blit(dc, kMin, kMin, kMax, kMax, 0, 0); }, TRUE,
     kUntouched},
    {"BitBlt to the far corner", [](HDC dc) { return Blit(dc, kMax, kMax, kMax, kMax, 0, 0); }, TRUE, kUntouched},
    {"BitBlt of the widest size", [](HDC dc) { return Blit(dc, 0, 0, kMax, kMax, 0, 0); }, TRUE, kAll},
    {"BitBlt of the widest size from a source far back",
     [](HDC dc) { return Blit(dc, -1, -2, kMax, kMax, kMin, kMin); }, TRUE, kUntouched},
    {"BitBlt of the most negative size", [](HDC dc) { return Blit(dc, 0, 0, kMin, kMin, 0, 0); }, TRUE,
     {"X...", "....", "....", "...."}},
    {"BitBlt of the most negative size to the far corner",
     [](HDC dc) { return Blit(dc, kMax, kMax, kMin, kMin, 3, 3); }, TRUE, kUntouched},
    {"BitBlt from a far source", [](HDC dc) { return Blit(dc, 0, 0, 4, 4, kMin, kMax); }, TRUE, kUntouched},
    {"BitBlt of a pattern from the near corner",
     [](HDC dc) { return Blit(dc, kMin, kMin, kMax, kMax, 0, 0, PATCOPY); }, TRUE, kUntouched},
    {"BitBlt of a pattern over the plane", [](HDC dc) { return Blit(dc, -1, -1, kMax, kMax, 0, 0, PATCOPY); },
     TRUE, kAll},
    {"BitBlt of a pattern turned round over the plane",
     [](HDC dc) { return Blit(dc, kMax - 1, 3, kMin, kMin, 0, 0, PATCOPY); }, TRUE, kAll},

    {"StretchDIBits from the near corner",
     [](HDC dc) { return Stretch(dc, kMin, kMin, kMax, kMax, 0, 0, 4, 4); }, 4, kUntouched},
    {"StretchDIBits to the far corner", [](HDC dc) { return Stretch(dc, kMax, kMax, 4, 4, 0, 0, 4, 4); }, 4,
     kUntouched},
    {"StretchDIBits of the widest source",
     [](HDC dc) { return Stretch(dc, 0, 0, 4, 4, 0, 0, kMax, kMax); }, 4, kAnyPixels},
    {"StretchDIBits of the most negative source",
     [](HDC dc) { return Stretch(dc, 0, 0, 4, 4, 0, 0, kMin, kMin); }, kAnyResult, kUntouched},
    {"StretchDIBits from a far source", [](HDC dc) { return Stretch(dc, 0, 0, 4, 4, kMin, kMax, 4, 4); }, 0,
     kUntouched},
    {"StretchDIBits of a destination of 2^28 around the canvas",
     [](HDC dc) { return Stretch(dc, -(1 << 27), -(1 << 27), 1 << 28, 1 << 28, 0, 0, 4, 4); }, 4, kAll},
    {"StretchDIBits of a source of 2^28 onto the canvas",
     [](HDC dc) { return Stretch(dc, 0, 0, 4, 4, 0, 0, 1 << 28, 1 << 28); }, 4, {"....", "....", "....", "X..."}},

    {"CreateDIBSection of the widest size", [](HDC dc) { return MakeSection(dc, kMax, kMax, 32); }, 0, kUntouched},
    {"CreateDIBSection of the widest row", [](HDC dc) { return MakeSection(dc, kMax, 1, 32); }, 0, kUntouched},
    {"CreateDIBSection of the tallest top-down size", [](HDC dc) { return MakeSection(dc, 1, kMin, 32); }, 0,
     kUntouched},
    {"CreateDIBSection of a negative width", [](HDC dc) { return MakeSection(dc, kMin, 1, 32); }, 0, kUntouched},
    {"CreateCompatibleBitmap of the widest size", [](HDC dc) { return MakeCompatible(dc, kMax, kMax); }, 0,
     kUntouched},
    {"CreateCompatibleBitmap of the most negative size", [](HDC dc) { return MakeCompatible(dc, kMin, kMin); }, 0,
     kUntouched},

    {"SetPixel at the near corner", [](HDC dc) { return static_cast<long long>(SetPixel(dc, kMin, kMin, kPaint)); },
     kPaint, kUntouched},
    {"SetPixel at the far corner", [](HDC dc) { return static_cast<long long>(SetPixel(dc, kMax, kMax, kPaint)); },
     kPaint, kUntouched},
    {"GetPixel at the near corner", [](HDC dc) { return static_cast<long long>(GetPixel(dc, kMin, kMin)); },
     CLR_INVALID, kUntouched},
    {"GetPixel at the far corner", [](HDC dc) { return static_cast<long long>(GetPixel(dc, kMax, kMax)); },
     CLR_INVALID, kUntouched},
};

// Runs the table in order and names the failing entry through the trace. An overflow that the
// sanitizer build catches ends the whole run, not just one entry.
TEST(ExtremeCoordinates, EveryEntryPointAnswersWithoutOverflow) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Filled with the background explicitly, so '.' in an expected picture means the pixel was
    // left alone.
    Canvas canvas(4, 4, kBackground);
    const long long result = c.run(canvas.dc());
    // The result and the pixels are skipped independently: an entry that accepts any answer can
    // still insist on an untouched canvas, and the reverse.
    if (c.result != kAnyResult) {
      EXPECT_EQ(result, c.result);
    }
    if (!c.pixels.empty()) ExpectPixels(canvas, 0, 0, c.pixels, {{'.', kBackground}, {'X', kPaint}});
  }
}

}  // namespace

// What only the platform layer shows: the trace of GDI operations, live counts, injected failures and the
// simulated screen's depth.
#include <gtest/gtest.h>

#ifndef _WIN32

#include "dib_builder.h"
#include "qorvel_diagnostics.h"
#include "support/canvas.h"
#include "support/live_counts.h"

namespace {

// Faults, trace and screen settings belong to the whole process, not to a test. TearDown also runs
// after a failed ASSERT, so a test that stops halfway cannot leave an armed failure, a running
// trace or another screen depth to the next one.
class Diagnostics : public ::testing::Test {
 protected:
  void TearDown() override {
    QdiagClearFaults();
    QdiagTraceEnable(0);
    QdiagTraceClear();
    QdiagSetScreen(1024, 768, 32);
  }
};

TEST_F(Diagnostics, TraceRecordsAllThirteenStretchDIBitsArguments) {
  // The canvas and the picture are made before the trace starts, so GDI calls of their own cannot
  // add to the single entry expected.
  Canvas canvas(4, 4);
  DibBuilder dib(2, 2, 24);
  QdiagTraceClear();
  QdiagTraceEnable(1);
  // The eight coordinates all differ and two are negative, so a swapped argument or a lost sign
  // shows up in the comparison.
  StretchDIBits(canvas.dc(), 1, 2, 3, -4, 5, 6, 7, -8, dib.bits(), dib.info(), DIB_RGB_COLORS, SRCAND);
  QdiagTraceEnable(0);
  // This has to be an ASSERT, because the entry is dereferenced next and exists only if the count
  // is right.
  ASSERT_EQ(QdiagTraceCount(), 1);
  const QdiagTraceEntry* entry = QdiagTraceAt(0);
  EXPECT_STREQ(entry->operation, "StretchDIBits");
  const int64_t expected[13] = {reinterpret_cast<intptr_t>(canvas.dc()), 1, 2, 3, -4, 5, 6, 7, -8,
                                reinterpret_cast<intptr_t>(dib.bits()), reinterpret_cast<intptr_t>(dib.info()),
                                DIB_RGB_COLORS, SRCAND};
  ASSERT_EQ(entry->argumentCount, 13);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(entry->arguments[i], expected[i]) << "argument " << i;
}

TEST_F(Diagnostics, TraceOfTheOtherDrawingOperations) {
  Canvas canvas(4, 4);
  const RECT rect{1, 2, 3, 4};
  QdiagTraceClear();
  QdiagTraceEnable(1);
  // The stock brush is fetched as an argument, so its call is traced before FillRect's own.
  FillRect(canvas.dc(), &rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  RectVisible(canvas.dc(), &rect);
  HDC screen = GetDC(nullptr);
  GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  QdiagTraceEnable(0);
  const char* names[] = {"GetStockObject", "FillRect", "RectVisible", "GetDC", "GetDeviceCaps", "ReleaseDC"};
  ASSERT_EQ(QdiagTraceCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(QdiagTraceAt(i)->operation, names[i]);
  // Rectangles are recorded with their contents after the pointer.
  const QdiagTraceEntry* visible = QdiagTraceAt(2);
  // The six are the DC, the pointer and then left, top, right and bottom, so index 2 is the left
  // edge, 1, and index 5 the bottom edge, 4.
  ASSERT_EQ(visible->argumentCount, 6);
  EXPECT_EQ(visible->arguments[2], 1);
  EXPECT_EQ(visible->arguments[5], 4);
  EXPECT_EQ(QdiagTraceAt(4)->arguments[1], BITSPIXEL);

  // CreatePalette keeps the LOGPALETTE's version and entry count after the pointer.
  LOGPALETTE one{0x300, 1, {{1, 2, 3, 0}}};
  QdiagTraceClear();
  QdiagTraceEnable(1);
  HPALETTE palette = CreatePalette(&one);
  QdiagTraceEnable(0);
  ASSERT_EQ(QdiagTraceCount(), 1);
  const QdiagTraceEntry* created = QdiagTraceAt(0);
  ASSERT_EQ(created->argumentCount, 3);
  EXPECT_EQ(created->arguments[0], reinterpret_cast<intptr_t>(&one));
  EXPECT_EQ(created->arguments[1], 0x300);
  EXPECT_EQ(created->arguments[2], 1);
  DeleteObject(palette);
}

TEST_F(Diagnostics, EveryAcquisitionIsCountedAndReleased) {
  // The counts are compared with this starting point rather than with zero, so objects that are
  // alive already do not disturb the test.
  const LiveCounts before = TakeLiveCounts();
  HDC memory = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  DibBuilder dib(2, 2, 32);
  HBITMAP bitmap = CreateDIBSection(memory, dib.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  HBITMAP compatible = CreateCompatibleBitmap(screen, 3, 3);
  HBITMAP fromDib = CreateDIBitmap(memory, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
  LOGPALETTE one{0x300, 1, {{1, 2, 3, 0}}};
  HPALETTE palette = CreatePalette(&one);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(QdiagLiveCount(QDIAG_MEMORY_DC), before.counts[QDIAG_MEMORY_DC] + 1);
  EXPECT_EQ(QdiagLiveCount(QDIAG_SCREEN_DC), before.counts[QDIAG_SCREEN_DC] + 1);
  // Three bitmaps, because the DIB section, the compatible bitmap and the one made from a DIB are
  // all counted as one kind.
  EXPECT_EQ(QdiagLiveCount(QDIAG_BITMAP), before.counts[QDIAG_BITMAP] + 3);
  EXPECT_EQ(QdiagLiveCount(QDIAG_PALETTE), before.counts[QDIAG_PALETTE] + 1);
  EXPECT_EQ(QdiagLiveCount(QDIAG_BRUSH), before.counts[QDIAG_BRUSH] + 1);
  EXPECT_EQ(QdiagLiveCount(QDIAG_REGION), before.counts[QDIAG_REGION] + 1);
  // A selected bitmap marked for deletion is still counted until its DC goes.
  SelectObject(memory, bitmap);
  SelectObject(memory, brush);
  DeleteObject(bitmap);
  DeleteObject(brush);
  EXPECT_EQ(QdiagLiveCount(QDIAG_BITMAP), before.counts[QDIAG_BITMAP] + 3);
  // The DIB section and the brush are not in this list: they were deleted while selected, and the
  // final comparison holds only if deleting the DC releases them.
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(compatible), static_cast<HGDIOBJ>(fromDib),
                         static_cast<HGDIOBJ>(palette), static_cast<HGDIOBJ>(region)})
    DeleteObject(object);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  ExpectSameLiveCounts(before);
}

TEST_F(Diagnostics, InjectedFailuresGiveNullHandles) {
  const LiveCounts before = TakeLiveCounts();
  DibBuilder dib(2, 2, 32);
  LOGPALETTE one{0x300, 1, {{1, 2, 3, 0}}};
  // The number says which acquisition of that kind fails, counted from now, and 1 is the next.
  // Each setting is used up by its failure, so it is armed again before every call, and the later
  // GetDC succeeds.
  QdiagFailAcquisition(QDIAG_MEMORY_DC, 1);
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  QdiagFailAcquisition(QDIAG_SCREEN_DC, 1);
  EXPECT_EQ(GetDC(nullptr), nullptr);
  QdiagFailAcquisition(QDIAG_BITMAP, 1);
  EXPECT_EQ(CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
  HDC screen = GetDC(nullptr);
  QdiagFailAcquisition(QDIAG_BITMAP, 1);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 2, 2), nullptr);
  QdiagFailAcquisition(QDIAG_BITMAP, 1);
  EXPECT_EQ(CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS),
            nullptr);
  ReleaseDC(nullptr, screen);
  QdiagFailAcquisition(QDIAG_PALETTE, 1);
  EXPECT_EQ(CreatePalette(&one), nullptr);
  QdiagFailAcquisition(QDIAG_BRUSH, 1);
  EXPECT_EQ(CreateSolidBrush(0), nullptr);
  QdiagFailAcquisition(QDIAG_REGION, 1);
  EXPECT_EQ(CreateRectRgn(0, 0, 1, 1), nullptr);
  // The second acquisition from now fails, the first succeeds.
  QdiagFailAcquisition(QDIAG_BRUSH, 2);
  HBRUSH first = CreateSolidBrush(0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(CreateSolidBrush(0), nullptr);
  DeleteObject(first);
  // A failed acquisition must not be counted as a live object, and every one that succeeded has
  // been released by now.
  ExpectSameLiveCounts(before);
}

TEST_F(Diagnostics, ScreenDepthComesFromTheSettings) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    // The depth is set before the DC is fetched, so the DC and the bitmap compatible with it are
    // both made under the new setting.
    QdiagSetScreen(640, 480, bits);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), bits);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 480);
    EXPECT_EQ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0, bits <= 8);
    // Up to 8 bits the palette has one entry for each possible value: 2, 16 or 256. Deeper screens
    // have none and report zero.
    EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), bits <= 8 ? 1 << bits : 0);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
    BITMAP description;
    ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmBitsPixel, bits);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
  }
  // A palette device realises a selected logical palette's entries.
  QdiagSetScreen(640, 480, 8);
  HDC screen = GetDC(nullptr);
  LOGPALETTE one{0x300, 1, {{1, 2, 3, 0}}};
  HPALETTE palette = CreatePalette(&one);
  HPALETTE previous = SelectPalette(screen, palette, FALSE);
  // The result is the number of logical entries realised, one here. The screen is set to 8 bits
  // for this, as the deeper ones above report no palette.
  EXPECT_EQ(RealizePalette(screen), 1u);
  SelectPalette(screen, previous, FALSE);
  DeleteObject(palette);
  ReleaseDC(nullptr, screen);
}

TEST_F(Diagnostics, LargeUnscaledCopiesMatchAPixelLoop) {
  // The fast 24- and 8-bit paths against the generic path (a SRCCOPY with a mirrored width takes that one).
  const int width = 37, height = 5;
  DibBuilder rgb(width, height, 24);
  DibBuilder indexed(width, height, 8);
  indexed.Colors({RGB(1, 2, 3), RGB(200, 100, 50), RGB(7, 8, 9)}, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* row24 = const_cast<uint8_t*>(static_cast<const uint8_t*>(rgb.bits())) + y * rgb.stride();
      // The cast wraps the value at 256: x = 36 with y = 4 gives exactly 256, stored as 0.
      row24[3 * x] = static_cast<uint8_t>(x * 7 + y);
      row24[3 * x + 1] = static_cast<uint8_t>(x * 3);
      row24[3 * x + 2] = static_cast<uint8_t>(255 - x - y);
      uint8_t* row8 = const_cast<uint8_t*>(static_cast<const uint8_t*>(indexed.bits())) + y * indexed.stride();
      // The remainder keeps each index within the three colours given above.
      row8[x] = static_cast<uint8_t>((x + y) % 3);
    }
  }
  for (const DibBuilder* dib : {&rgb, &indexed}) {
    Canvas fast(width, height), mirrored(width, height);
    StretchDIBits(fast.dc(), 0, 0, width, height, 0, 0, width, height, dib->bits(), dib->info(), DIB_RGB_COLORS,
                  SRCCOPY);
    // A negative width draws leftwards from the start, so beginning at 36 with -37 covers columns
    // 36 down to 0. Column x of the plain copy must then equal column 36 - x of this one.
    StretchDIBits(mirrored.dc(), width - 1, 0, -width, height, 0, 0, width, height, dib->bits(), dib->info(),
                  DIB_RGB_COLORS, SRCCOPY);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) ASSERT_EQ(fast.Pixel(x, y), mirrored.Pixel(width - 1 - x, y)) << x << "," << y;
  }
}

}  // namespace

#endif  // _WIN32

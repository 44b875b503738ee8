// QDIB_GetInfo: the stored size of a resource picture and, on screens of 256 colours or fewer, its palette.
#include "resource/resource_fixture.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "qorvel_diagnostics.h"
#endif

namespace {

// Checks what QDIB_GetInfo writes through its three out parameters, and when it leaves them alone.
// Most cases preset those variables to recognisable values, so an untouched one can be told from
// one that was written. The palette path depends on the screen's depth, so EightBitScreen sets 8
// bits around its tests. There the handle returned belongs to the caller, while the function's
// temporary memory and screen DC must be gone.
TEST_P(ResourceTest, ReportsTheStoredSize) {
  // The sign of the stored height survives, so the top-down picture reports -60, and the upper 16
  // bits of a number are ignored, as 0x7FFF0000 shows.
  struct Size {
    UINT id;
    int width, height;
  } const sizes[] = {
      {kSheet8, 128, 32}, {0x7FFF0000u | kSquare8, 32, 32}, {kTopDown24, 100, -60}, {kMono1, 33, 5},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.id);
    const LiveCounts before = TakeLiveCounts();
    int width = -1, height = -1;
    // A non-null start value proves that the null expected below was written by the call.
    HPALETTE palette = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(QDIB_GetInfo(module_, s.id, &width, &height, &palette), 1);
    EXPECT_EQ(width, s.width);
    EXPECT_EQ(height, s.height);
    // A screen of more than 256 colours (the default here and under Wine) needs no palette.
    EXPECT_EQ(palette, nullptr);
    ExpectSameLiveCounts(before);
  }
}

TEST_P(ResourceTest, LeavesTheOutParametersOnFailure) {
  for (UINT id : {999u, static_cast<UINT>(kTruncated24), static_cast<UINT>(kHugeTable8)}) {
    SCOPED_TRACE(id);
    const LiveCounts before = TakeLiveCounts();
    int width = 7, height = 8;
    HPALETTE palette = reinterpret_cast<HPALETTE>(9);
    EXPECT_EQ(QDIB_GetInfo(module_, id, &width, &height, &palette), 0);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 8);
    EXPECT_EQ(palette, reinterpret_cast<HPALETTE>(9));
    ExpectSameLiveCounts(before);
  }
}

TEST_P(ResourceTest, RefusesOutParametersThatCannotBeWritten) {
  const LiveCounts before = TakeLiveCounts();
  int width = 7, height = 8;
  HPALETTE palette = nullptr;
  // One null pointer is enough for a refusal, and the parameters that could be written stay as
  // they were.
  EXPECT_EQ(QDIB_GetInfo(module_, kSheet8, nullptr, &height, &palette), 0);
  EXPECT_EQ(QDIB_GetInfo(module_, kSheet8, &width, nullptr, &palette), 0);
  EXPECT_EQ(QDIB_GetInfo(module_, kSheet8, &width, &height, nullptr), 0);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 8);
  ExpectSameLiveCounts(before);
}

#ifndef _WIN32
// On the platform layer the screen's depth can be set, to reach the palette path.
class EightBitScreen : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    QdiagSetScreen(1024, 768, 8);
  }
  void TearDown() override {
    // The depth is a setting outside the fixture object, so it is put back to 32 bits for the
    // tests that follow.
    QdiagSetScreen(1024, 768, 32);
    ResourceTest::TearDown();
  }
};

TEST_P(EightBitScreen, MakesAPaletteOfTheColourTable) {
  struct PaletteCase {
    UINT id;
    int entries;
  } const cases[] = {{kSheet8, 256}, {kShort8, 16}, {kFour4, 16}, {kMono1, 2}};
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(c.id);
    int width = 0, height = 0;
    HPALETTE palette = nullptr;
    ASSERT_EQ(QDIB_GetInfo(module_, c.id, &width, &height, &palette), 1);
    ASSERT_NE(palette, nullptr);
    WORD count = 0;
    // For a palette, GetObject delivers a WORD holding the number of entries, not a structure.
    EXPECT_EQ(GetObjectA(palette, sizeof count, &count), static_cast<int>(sizeof count));
    EXPECT_EQ(count, c.entries);
    PALETTEENTRY entries[256];
    // Asking for 256 entries returns the number that exist, so only the first c.entries elements
    // are filled and read.
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), static_cast<UINT>(c.entries));
    for (int i = 0; i < c.entries; ++i) {
      // The 1-bit picture has its own black and white table; the others share the colours of
      // Palette8Color.
      const COLORREF expected = c.id == kMono1 ? (i ? RGB(255, 255, 255) : RGB(0, 0, 0)) : Palette8Color(i);
      EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), expected) << "entry " << i;
      EXPECT_EQ(entries[i].peFlags, 0) << "entry " << i;
    }
    // The palette is the caller's to delete; nothing else stays allocated.
    EXPECT_EQ(QdiagLiveCount(QDIAG_LOCAL), 0);
    EXPECT_EQ(QdiagLiveCount(QDIAG_SCREEN_DC), 0);
    EXPECT_TRUE(DeleteObject(palette));
  }
}

TEST_P(EightBitScreen, HandsCreatePaletteAVersion3LogicalPalette) {
  QdiagTraceClear();
  QdiagTraceEnable(1);
  int width = 0, height = 0;
  HPALETTE palette = nullptr;
  EXPECT_EQ(QDIB_GetInfo(module_, kQuad24, &width, &height, &palette), 1);
  QdiagTraceEnable(0);
  // A 24-bit picture has no colour table: CreatePalette gets a LOGPALETTE of 0 entries, and the caller whatever
  // it returned.
  bool seen = false;
  for (int i = 0; i < QdiagTraceCount(); ++i) {
    const QdiagTraceEntry* entry = QdiagTraceAt(i);
    if (std::string(entry->operation) != "CreatePalette") continue;
    seen = true;
    ASSERT_GE(entry->argumentCount, 3);
    EXPECT_EQ(entry->arguments[1], 0x300);  // palVersion
    EXPECT_EQ(entry->arguments[2], 0);      // palNumEntries
  }
  EXPECT_TRUE(seen);
  // A null handle is accepted here, since the test concerns the request, not the outcome.
  if (palette != nullptr) DeleteObject(palette);
  EXPECT_EQ(QdiagLiveCount(QDIAG_PALETTE), 0);
}

TEST_P(EightBitScreen, NoPaletteWhenTheLogicalPaletteCannotBeAllocated) {
  const LiveCounts before = TakeLiveCounts();
  // Losing the temporary memory costs the palette alone: the call still returns 1 with the sizes,
  // and replaces the preset 9 with null.
  QdiagFailAcquisition(QDIAG_LOCAL, 1);
  int width = 0, height = 0;
  HPALETTE palette = reinterpret_cast<HPALETTE>(9);
  EXPECT_EQ(QDIB_GetInfo(module_, kSheet8, &width, &height, &palette), 1);
  QdiagClearFaults();
  EXPECT_EQ(width, 128);
  EXPECT_EQ(palette, nullptr);
  ExpectSameLiveCounts(before);
}

// A derived fixture is a suite of its own, so the instantiation of ResourceTest does not cover it.
INSTANTIATE_TEST_SUITE_P(BothPeFormats, EightBitScreen, ::testing::ValuesIn(kFixtureModules), FixtureModuleName);
#endif

}  // namespace

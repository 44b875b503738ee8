// What a BMP file costs to draw is bounded by what the file holds: neither a huge bfSize nor a huge picture in a
// small file makes a drawing export commit memory the file cannot fill, and a gap that bfOffBits skips costs
// nothing. Measured on the platform layer by the largest block asked of GlobalAlloc, and under Windows by the
// process's peak working set.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp/bmp_drawing.h"
#include "support/live_counts.h"

#ifdef _WIN32
#include <psapi.h>
#else
#include "qorvel_diagnostics.h"
#endif

namespace {

// Bytes the call made the process hold beyond what it held before: the largest GlobalAlloc request on the
// platform layer, the growth of the peak working set under Windows. Each test runs in a process of its own, so
// the peak before the call is the working set of a small test program.
uint64_t MemoryCommittedBy(const std::function<void()>& call) {
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS before{}, after{};
  before.cb = after.cb = sizeof before;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
  call();
  K32GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
  return after.PeakWorkingSetSize > before.WorkingSetSize ? after.PeakWorkingSetSize - before.WorkingSetSize : 0;
#else
  QdiagResetLargestRequests();
  call();
  return QdiagLargestRequest(QDIAG_GLOBAL);
#endif
}

#ifdef _WIN32
constexpr uint64_t kSmall = 64u << 20;  // working-set noise of a few drawing calls
#else
constexpr uint64_t kSmall = 4096;
#endif

using DrawFile = int(WINAPI*)(HDC, LPCSTR, int, int, int, int, int, int);
const std::pair<const char*, DrawFile> kDrawExports[] = {
    {"QBMP_DrawFile", QBMP_DrawFile}, {"QBMP_DrawFile32", QBMP_DrawFile32}, {"QDIB_DrawFile", QDIB_DrawFile}};

// A 58-byte file of one 24-bit pixel whose bfSize says 4 GiB: the block is the picture's 44 bytes, and the rest
// read asks for none.
TEST(BmpMemoryBound, HugeFileSizeInFrontOfOnePixelCostsThePixel) {
  BmpBuilder file;
  file.rows = {0x30, 0x20, 0x10, 0x00};
  file.fileSize = 0xFFFFFFFF;
  const TempFile saved("huge-bfsize.bmp", file.Build());
  for (const auto& exported : kDrawExports) {
    SCOPED_TRACE(exported.first);
    const DrawFile draw = exported.second;
    Canvas canvas(3, 3, kBackground);
    const LiveCounts before = TakeLiveCounts();
    int result = 0;
    EXPECT_LT(MemoryCommittedBy([&] { result = draw(canvas.dc(), saved.path(), 1, 1, 1, 0, 1, 0); }), kSmall);
    EXPECT_EQ(result, 1);
    ExpectPixels(canvas, 0, 0, {"...", ".P.", "..."}, {{'.', kBackground}, {'P', RGB(0x10, 0x20, 0x30)}});
    ExpectSameLiveCounts(before);
  }
}

// A 58-byte file whose header claims 26754 x 26754 pixels of 24 bits (2.1 GB of rows, and a bfSize to match):
// it holds 4 bytes of its first row, so it is read and nothing is drawn, at the cost of those bytes.
TEST(BmpMemoryBound, HugePictureInASmallFileCostsWhatTheFileHolds) {
  BmpBuilder file;
  file.width = file.height = 26754;
  file.rows = {1, 2, 3, 4};
  const uint64_t stride = (26754 * 24 + 31) / 32 * 4;
  file.sizeImage = 0;
  file.fileSize = static_cast<int64_t>(54 + stride * 26754);
  const std::vector<uint8_t> bytes = file.Build();
  ASSERT_EQ(bytes.size(), 58u);
  const TempFile saved("huge-picture.bmp", bytes);
  for (const auto& exported : kDrawExports) {
    SCOPED_TRACE(exported.first);
    const DrawFile draw = exported.second;
    Canvas canvas(4, 4, kBackground);
    const LiveCounts before = TakeLiveCounts();
    int result = 0;
    EXPECT_LT(MemoryCommittedBy([&] { result = draw(canvas.dc(), saved.path(), 0, 0, 1, 0, 1, 0); }), kSmall);
    EXPECT_EQ(result, 1);
    ExpectPixels(canvas, 0, 0, std::vector<std::string>(4, "...."), {{'.', kBackground}});
    ExpectSameLiveCounts(before);
  }
}

// The same picture with three of its rows in the file: those are drawn, at the bottom of the bottom-up picture's
// cell, and cost their bytes; the other rows cost nothing.
TEST(BmpMemoryBound, ShortFileCostsTheRowsItHolds) {
  BmpBuilder file;
  file.width = 4;
  file.height = 26754;
  file.rows = PackRgbRows(24, 4, 3, [](int x, int s) { return RGB(40 * x, 60 * s, 200); });
  file.fileSize = static_cast<int64_t>(54 + 12 * 26754);
  const TempFile saved("short-tall.bmp", file.Build());
  for (const auto& exported : kDrawExports) {
    SCOPED_TRACE(exported.first);
    const DrawFile draw = exported.second;
    Canvas canvas(4, 4, kBackground);
    int result = 0;
    // The bottom band of 26754 / 8918 = 3 rows' cells: exactly the rows held, drawn at y 0 to 2.
    EXPECT_LT(MemoryCommittedBy([&] { result = draw(canvas.dc(), saved.path(), 0, 0, 1, 0, 8918, 0); }), kSmall);
    EXPECT_EQ(result, 1);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.Pixel(x, y), RGB(40 * x, 60 * (2 - y), 200)) << x << ", " << y;
    }
    for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.Pixel(x, 3), kBackground);
  }
}

// A 32 x 32 picture whose rows lie behind a gap of 1 GiB that bfOffBits skips, in a sparse file: the block holds
// the header and the rows, and the gap is passed over in the file, never read into memory.
TEST(BmpMemoryBound, GapBeforeTheRowsCostsNothing) {
  constexpr long kGap = 1L << 30;
  BmpBuilder file;
  file.width = file.height = 32;
  file.rows = PackRgbRows(24, 32, 32, [](int x, int s) { return RGB(8 * x, 8 * s, 0x60); });
  file.offBits = 54 + kGap;
  file.fileSize = 54 + kGap + 32 * 96;
  const std::vector<uint8_t> bytes = file.Build();
  const TempFile saved("gap.bmp", {});  // names and removes the file; written here with the hole
  std::FILE* out = std::fopen(saved.path(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, 54, out), 54u);
  ASSERT_EQ(std::fseek(out, 54 + kGap, SEEK_SET), 0);
  ASSERT_EQ(std::fwrite(bytes.data() + 54, 1, bytes.size() - 54, out), bytes.size() - 54);
  ASSERT_EQ(std::fclose(out), 0);
  const BmpPicture picture{"gap", bytes, 32, 32,
                           ShownFromStored(32, 32, true, [](int x, int s) { return RGB(8 * x, 8 * s, 0x60); })};
  for (const auto& exported : kDrawExports) {
    SCOPED_TRACE(exported.first);
    const DrawFile draw = exported.second;
    Canvas canvas(34, 34, kBackground);
    const LiveCounts before = TakeLiveCounts();
    int result = 0;
    EXPECT_LT(MemoryCommittedBy([&] { result = draw(canvas.dc(), saved.path(), 1, 1, 1, 0, 1, 0); }), kSmall);
    EXPECT_EQ(result, 1);
    ExpectCanvasShows(canvas, picture, {1, 1, 0, 0, 32, 32});
    ExpectSameLiveCounts(before);
  }
}

}  // namespace

// What QDIB_MergeDraw may cost: a base or overlay of run-length data composes only as many pixels as its bytes
// back. A tiny picture claiming millions of pixels is refused as the base (0, nothing drawn, nothing left
// behind) and passed over as the overlay (the base alone); a picture that writes every pixel, however large,
// merges as before. On Linux, one call's peak memory is measured in a child process.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pe_builder.h"
#include "support/canvas.h"
#include "support/files.h"
#include "support/live_counts.h"

#ifdef __linux__
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#endif

namespace {

constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);

// An 8-bit run-length picture of width x height whose colour table is red, green, blue, and whose data is the
// given bytes.
std::vector<uint8_t> RunLengthPicture(int32_t width, int32_t height, const std::vector<uint8_t>& data) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RLE8;
  header.biSizeImage = static_cast<DWORD>(data.size());
  header.biClrUsed = 3;
  std::vector<uint8_t> bytes(sizeof header + 12 + data.size());
  std::memcpy(bytes.data(), &header, sizeof header);
  const uint8_t table[12] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  std::memcpy(bytes.data() + sizeof header, table, sizeof table);
  for (size_t i = 0; i < data.size(); ++i) bytes[sizeof header + sizeof table + i] = data[i];
  return bytes;
}

// Every row in runs of at most 255 pixels of index (row % 3), each row closed by an end of line, then the end of
// the picture: as densely as run-length data fills a picture.
std::vector<uint8_t> EveryPixelWritten(int32_t width, int32_t height) {
  std::vector<uint8_t> data;
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t left = width; left > 0; left -= 255) {
      data.push_back(static_cast<uint8_t>(left < 255 ? left : 255));
      data.push_back(static_cast<uint8_t>(row % 3));
    }
    data.insert(data.end(), {0, 0});
  }
  data.back() = 1;  // the last end of line becomes the end of the picture
  return data;
}

// A 2 x 2 picture of stored rows: blue, red (bottom row), green, blue.
std::vector<uint8_t> SmallPicture() {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 2;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 24;
  std::vector<uint8_t> bytes(sizeof header + 16, 0);
  std::memcpy(bytes.data(), &header, sizeof header);
  const uint8_t rows[16] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0};
  std::memcpy(bytes.data() + sizeof header, rows, sizeof rows);
  return bytes;
}

// A module with the pictures as RT_BITMAP resources 1, 2, ..., loaded as a data file for the test's length.
class PictureModule {
 public:
  explicit PictureModule(const std::vector<std::vector<uint8_t>>& pictures) : file_("merge-cost.dll", Pe(pictures)) {
    module_ = LoadLibraryExA(file_.path(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  ~PictureModule() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module() const { return module_; }

 private:
  static std::vector<uint8_t> Pe(const std::vector<std::vector<uint8_t>>& pictures) {
    std::vector<PeResourceSpec> resources;
    for (size_t i = 0; i < pictures.size(); ++i)
      resources.push_back({{2, ""}, {static_cast<uint16_t>(i + 1), ""}, 0x409, pictures[i]});
    return BuildPe(false, resources);
  }
  TempFile file_;
  HMODULE module_ = nullptr;
};

struct Claim {
  const char* name;
  int32_t width, height;
};

// Pictures of a few dozen bytes: an end of picture, or one run and an end of picture.
constexpr Claim kUnbackedClaims[] = {{"4096 x 4096", 4096, 4096},
                                     {"a row 16 million wide", 1 << 24, 1},
                                     {"a column 16 million high", 1, 1 << 24},
                                     {"1100 x 1000, just past any picture's allowance", 1100, 1000}};

TEST(QDIB_MergeDraw, BaseItsBytesDoNotBackIsRefused) {
  for (const Claim& claim : kUnbackedClaims) {
    SCOPED_TRACE(claim.name);
    const PictureModule pictures({RunLengthPicture(claim.width, claim.height, {3, 1, 0, 1}), SmallPicture()});
    ASSERT_NE(pictures.module(), nullptr);
    Canvas canvas(4, 4);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), pictures.module(), 1, 0, 0, 2, 0, 0, nullptr), 0);
    ExpectSameLiveCounts(before);
    ExpectPixels(canvas, 0, 0, {"....", "....", "....", "...."}, {{'.', kBackground}});
  }
}

TEST(QDIB_MergeDraw, OverlayItsBytesDoNotBackLeavesTheBaseAlone) {
  for (const Claim& claim : kUnbackedClaims) {
    SCOPED_TRACE(claim.name);
    const PictureModule pictures({SmallPicture(), RunLengthPicture(claim.width, claim.height, {3, 1, 0, 1})});
    ASSERT_NE(pictures.module(), nullptr);
    Canvas canvas(3, 3);
    const LiveCounts before = TakeLiveCounts();
    EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), pictures.module(), 1, 0, 0, 2, 0, 0, nullptr), 1);
    ExpectSameLiveCounts(before);
    ExpectPixels(canvas, 0, 0, {"gb.", "br.", "..."},
                 {{'.', kBackground}, {'r', RGB(0xFF, 0, 0)}, {'g', RGB(0, 0xFF, 0)}, {'b', RGB(0, 0, 0xFF)}});
  }
}

// 1100 x 1000 written run by run (12 bytes of data a row of 1100 pixels) is past the allowance of any picture and
// within what its bytes back: it merges, as base and as overlay.
TEST(QDIB_MergeDraw, LargePictureWhoseBytesWriteEveryPixelMerges) {
  const std::vector<uint8_t> large = RunLengthPicture(1100, 1000, EveryPixelWritten(1100, 1000));
  const PictureModule pictures({large, SmallPicture()});
  ASSERT_NE(pictures.module(), nullptr);
  const std::map<char, COLORREF> legend{
      {'.', kBackground}, {'r', RGB(0xFF, 0, 0)}, {'g', RGB(0, 0xFF, 0)}, {'b', RGB(0, 0, 0xFF)}};
  {
    // Displayed row y is stored row 999 - y, of index (999 - y) % 3: red, blue, green, red from the top.
    Canvas canvas(4, 4);
    EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), pictures.module(), 1, 0, 0, 2, 1, 1, nullptr), 1);
    ExpectPixels(canvas, 0, 0, {"rrrr", "bgbb", "gbrg", "rrrr"}, legend);
  }
  {
    Canvas canvas(3, 3);
    // The overlay's two bottom rows, green and red, cover the whole base.
    EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), pictures.module(), 2, 0, 0, 1, 0, -998, nullptr), 1);
    ExpectPixels(canvas, 0, 0, {"gg.", "rr.", "..."}, legend);
  }
}

#ifdef __linux__
// The largest address space of the calling process so far, in KiB: memory asked for counts whether or not it
// was touched.
long PeakAddressSpaceKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmPeak:", 0) == 0) return std::stol(line.substr(7));
  }
  return -1;
}

// How far one merge of resource 1 onto resource 2 raises the peak address space, in KiB, measured in a child
// process, so that what earlier tests reserved does not hide it.
long MergePeakKib(const PictureModule& pictures) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    Canvas canvas(64, 64);
    const long before = PeakAddressSpaceKib();
    QDIB_MergeDraw(canvas.dc(), pictures.module(), 1, 0, 0, 2, 0, 0, nullptr);
    const long raised = PeakAddressSpaceKib() - before;
    const ssize_t written = write(pipeEnds[1], &raised, sizeof raised);
    _exit(written == sizeof raised ? 0 : 1);
  }
  close(pipeEnds[1]);
  long raised = -1;
  if (read(pipeEnds[0], &raised, sizeof raised) != sizeof raised) raised = -1;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? raised : -1;
}

// A 4096 x 4096 base in 64 bytes composed a 64 MiB bitmap for a 64 x 64 canvas; refused, it costs next to
// nothing, and so does such an overlay. A base that writes its every pixel still costs what a bitmap of its size
// costs, which shows that the measure sees the composition.
TEST(QDIB_MergeDraw, PeakMemoryOfOneMergeFollowsTheBytes) {
  const PictureModule tiny({RunLengthPicture(4096, 4096, {3, 1, 0, 1}), SmallPicture()});
  ASSERT_NE(tiny.module(), nullptr);
  const long tinyKib = MergePeakKib(tiny);
  ASSERT_GE(tinyKib, 0);
  EXPECT_LT(tinyKib, 8192) << "a 64-byte base claiming 4096 x 4096";

  const PictureModule overlay({SmallPicture(), RunLengthPicture(4096, 4096, {3, 1, 0, 1})});
  ASSERT_NE(overlay.module(), nullptr);
  const long overlayKib = MergePeakKib(overlay);
  ASSERT_GE(overlayKib, 0);
  EXPECT_LT(overlayKib, 8192) << "a 64-byte overlay claiming 4096 x 4096";

  const PictureModule large({RunLengthPicture(1100, 1000, EveryPixelWritten(1100, 1000)), SmallPicture()});
  ASSERT_NE(large.module(), nullptr);
  const long largeKib = MergePeakKib(large);
  EXPECT_GE(largeKib, 1100 * 1000 * 4 / 1024) << "a base of 1100 x 1000 composed onto a 32-bit canvas";
}
#endif

}  // namespace

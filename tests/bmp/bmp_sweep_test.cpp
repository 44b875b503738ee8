// Sweeps: every prefix of a few good files gives a defined result (a short file draws the whole rows it holds;
// one that ends inside its colour table is refused), and on the platform layer every acquisition of both drawing
// exports can fail without leaking anything.
#include <algorithm>

#include <gtest/gtest.h>

#include "bmp/bmp_drawing.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "qorvel_diagnostics.h"
#endif

namespace {

std::vector<BmpPicture> SweptPictures() {
  std::vector<BmpPicture> swept;
  for (const BmpPicture& picture : BmpCorpus()) {
    if (picture.name == "Eight8Short" || picture.name == "Four4ShortTopDown" || picture.name == "Rgb24TopDown" ||
        picture.name == "Rle8" || picture.name == "Rle4" || picture.name == "Bitfields565") {
      swept.push_back(picture);
    }
  }
  return swept;
}

class TruncationTest : public ::testing::TestWithParam<BmpPicture> {};

uint32_t Le32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutLe32At(std::vector<uint8_t>* b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// What a prefix of a file holds, as a whole memory image: the prefix, zero behind it, with a header that counts
// only the whole rows that arrived (the run-length bytes, for compressed rows). *missingRows is how many rows
// of the picture, at the top of a bottom-up one, it lacks.
std::vector<uint8_t> HeldImage(const BmpPicture& picture, size_t length, int* missingRows) {
  std::vector<uint8_t> image(picture.bytes.begin(), picture.bytes.begin() + static_cast<ptrdiff_t>(length));
  image.resize(picture.bytes.size(), 0);
  const std::vector<uint8_t>& full = picture.bytes;
  const size_t rowsAt = Le32At(full, 10);
  const size_t held = length > rowsAt ? length - rowsAt : 0;
  const int32_t height = static_cast<int32_t>(Le32At(full, 22));
  const uint32_t compression = Le32At(full, 30);
  *missingRows = 0;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    if (held < Le32At(full, 34)) PutLe32At(&image, 34, static_cast<uint32_t>(held));
    return image;
  }
  const size_t stride = (static_cast<size_t>(Le32At(full, 18)) * (full[28] | full[29] << 8) + 31) / 32 * 4;
  const int rows = height < 0 ? -height : height;
  const int heldRows = static_cast<int>(std::min<size_t>(held / stride, static_cast<size_t>(rows)));
  PutLe32At(&image, 22, static_cast<uint32_t>(height < 0 ? -heldRows : heldRows));
  if (height > 0) *missingRows = rows - heldRows;
  return image;
}

TEST_P(TruncationTest, EveryPrefixDrawsTheWholeRowsItHolds) {
  const BmpPicture& picture = GetParam();
  const LiveCounts before = TakeLiveCounts();
  for (size_t length = 0; length < picture.bytes.size(); ++length) {
    SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
    const std::vector<uint8_t> prefix(picture.bytes.begin(), picture.bytes.begin() + length);
    // A file must hold its two header reads (58 bytes) and its masks and colour table, which here end at
    // bfOffBits; beyond that it draws the rows it holds.
    const int expected = length < std::max<size_t>(58, Le32At(picture.bytes, 10)) ? 0 : 1;

    Canvas reference(picture.width + 2, picture.height + 2, kBackground);
    if (expected == 1) {
      int missingRows = 0;
      const std::vector<uint8_t> held = HeldImage(picture, length, &missingRows);
      QBMP_DrawMemFile(reference.dc(), held.data(), 1, 1 + missingRows, 1, 0, 1, 0);
    }
    for (BmpRoute route : {BmpRoute::kDrawFile, BmpRoute::kDrawFile32}) {
      Canvas canvas(picture.width + 2, picture.height + 2, kBackground);
      ASSERT_EQ(DrawBmp(route, canvas.dc(), prefix, "prefix.bmp", 1, 1), expected) << RouteName(route);
      ExpectSameCanvas(reference, canvas, RouteName(route));
    }
    const TempFile file("prefix.bmp", prefix);
    int width = 0, height = 0;
    EXPECT_EQ(QBMP_GetFileInfo(file.path(), &width, &height), length < 58 ? 0 : 1);
  }
  ExpectSameLiveCounts(before);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, TruncationTest, ::testing::ValuesIn(SweptPictures()),
                         [](const ::testing::TestParamInfo<BmpPicture>& info) { return info.param.name; });

#ifndef _WIN32

struct FaultCase {
  const char* name;
  QdiagKind kind;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kFaultCases[] = {
    {"Open", QDIAG_FILE},
    {"Allocation", QDIAG_GLOBAL},
    {"Lock", QDIAG_GLOBAL_LOCK},
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void TearDown() override { QdiagClearFaults(); }
};

// The n-th acquisition of a kind fails: of three calls in a row, the n-th is refused with nothing drawn and
// nothing left acquired, and the others draw as usual.
TEST_P(FaultTest, NthAcquisitionFailsCleanly) {
  const BmpPicture picture = MakeRgbPicture("fault", 24, 3, 2);
  const TempFile file("fault.bmp", picture.bytes);
  const std::string path = file.path();
  for (auto draw : {QBMP_DrawFile, QBMP_DrawFile32}) {
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE("acquisition " + std::to_string(n) + (draw == QBMP_DrawFile ? " QBMP_DrawFile" : " QBMP_DrawFile32"));
      const LiveCounts before = TakeLiveCounts();
      QdiagFailAcquisition(GetParam().kind, n);
      for (int call = 1; call <= 3; ++call) {
        Canvas canvas(5, 4, kBackground);
        const int expected = call == n ? 0 : 1;
        EXPECT_EQ(draw(canvas.dc(), path.c_str(), 1, 1, 1, 0, 1, 0), expected) << "call " << call;
        if (expected == 0) {
          ExpectPixels(canvas, 0, 0, std::vector<std::string>(4, "....."), {{'.', kBackground}});
        } else {
          ExpectCanvasShows(canvas, picture, {1, 1, 0, 0, 3, 2});
        }
      }
      QdiagClearFaults();
      ExpectSameLiveCounts(before);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

#endif  // _WIN32

}  // namespace

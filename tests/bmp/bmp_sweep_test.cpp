// Sweeps: every prefix of a few good files gives a defined result (a short file draws as its zero-filled image),
// and on the platform layer every acquisition of both drawing exports can fail without leaking anything.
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

TEST_P(TruncationTest, EveryPrefixDrawsAsItsZeroFilledImage) {
  const BmpPicture& picture = GetParam();
  const LiveCounts before = TakeLiveCounts();
  for (size_t length = 0; length < picture.bytes.size(); ++length) {
    SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
    const std::vector<uint8_t> prefix(picture.bytes.begin(), picture.bytes.begin() + length);
    std::vector<uint8_t> zeroFilled = prefix;
    zeroFilled.resize(picture.bytes.size(), 0);
    const int expected = length < 58 ? 0 : 1;

    Canvas reference(picture.width + 2, picture.height + 2, kBackground);
    if (expected == 1) QBMP_DrawMemFile(reference.dc(), zeroFilled.data(), 1, 1, 1, 0, 1, 0);
    for (BmpRoute route : {BmpRoute::kDrawFile, BmpRoute::kDrawFile32}) {
      Canvas canvas(picture.width + 2, picture.height + 2, kBackground);
      ASSERT_EQ(DrawBmp(route, canvas.dc(), prefix, "prefix.bmp", 1, 1), expected) << RouteName(route);
      ExpectSameCanvas(reference, canvas, RouteName(route));
    }
    const TempFile file("prefix.bmp", prefix);
    int width = 0, height = 0;
    EXPECT_EQ(QBMP_GetFileInfo(file.path(), &width, &height), expected);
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

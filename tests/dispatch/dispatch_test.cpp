// QDIB_DrawFile and QDIB_GetFileInfo: the last four bytes of the name choose the BMP or the GIF export, with only
// the capitals A to Z folded; any other name opens nothing and writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gif/gif_builder.h"
#include "support/canvas.h"
#include "support/files.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "qorvel_diagnostics.h"
#endif

namespace {

constexpr COLORREF kBackground = RGB(0x12, 0x34, 0x56);

// A file of the working directory under exactly the given name (the name is what is under test), removed at the
// end of the scope.
class ExactNameFile {
 public:
  ExactNameFile(std::string name, const Bytes& bytes) : name_(std::move(name)) {
    if (FILE* out = std::fopen(name_.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  }
  ~ExactNameFile() { std::remove(name_.c_str()); }
  ExactNameFile(const ExactNameFile&) = delete;
  ExactNameFile& operator=(const ExactNameFile&) = delete;

 private:
  std::string name_;
};

// The BMP file: the 128 x 32 sheet of the fixtures, its two reserved header fields set (bytes 6 to 9, where a
// GIF file keeps its screen size).
Bytes SheetBmp() {
  Bytes bytes = ReadWholeFile("fixtures/sheet8.bmp");
  EXPECT_GT(bytes.size(), 54u);
  if (bytes.size() > 10) {
    bytes[6] = 0x34;
    bytes[7] = 0x12;
    bytes[8] = 0x56;
    bytes[9] = 0x00;
  }
  return bytes;
}

// The GIF file: a 3 x 2 image on a 5 x 4 screen.
Bytes SmallGif() {
  return GifBuilder().Header().Screen(5, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}).Image(3, 2, {0, 1, 2, 3, 2, 1}, 2)
      .Trailer().bytes;
}

enum class Road { None, Bmp, Gif };

struct NameCase {
  const char* name;
  Road road;
};

// Each name as a file holding a BMP picture and, separately, one holding a GIF picture.
const NameCase kNames[] = {
    {"pic.bmp", Road::Bmp},
    {"pic.BMP", Road::Bmp},
    {"pic.Bmp", Road::Bmp},
    {"pic.bMp", Road::Bmp},
    {"a.bmp", Road::Bmp},  // five bytes
    {"pic.gif", Road::Gif},
    {"pic.GIF", Road::Gif},
    {"pic.Gif", Road::Gif},
    {"a.gIF", Road::Gif},
    {".bmp", Road::None},  // four bytes: an extension alone
    {".gif", Road::None},
    {"pic.jpg", Road::None},
    {"pic.bmp ", Road::None},
    {"pic.gi", Road::None},
    {"pic.bmpx", Road::None},
    {"pic_bmp", Road::None},
    {"pic.\xC2MP", Road::None},  // bytes above 0x7F never fold
    {"pic.\xE2mp", Road::None},
    {"pic.\xC7IF", Road::None},
    {"pic.b\xCDp", Road::None},
    {"pic\x0E" "bmp", Road::None},  // 0x0E | 0x20 is '.': only a fold of every byte would take these
    {"pic\x0E" "gif", Road::None},
    {"pic\x0E" "BMP", Road::None},
};

// What the export chosen by the name draws and reports, from the named file's bytes.
struct Expected {
  int drawResult;
  int infoResult;
  int width, height;  // after QDIB_GetFileInfo, from -1, -1
};

Expected ExpectedFor(Road road, bool fileIsBmp) {
  switch (road) {
    case Road::Bmp:
      return fileIsBmp ? Expected{1, 1, 128, 32} : Expected{0, 0, -1, -1};  // the BMP reader refuses a GIF
    case Road::Gif:
      // The GIF exports refuse a BMP file; measuring zeroes the out-parameters first.
      return fileIsBmp ? Expected{0, 0, 0, 0} : Expected{1, 1, 5, 4};
    case Road::None:
      break;
  }
  return Expected{0, 0, -1, -1};
}

TEST(Dispatch, TheLastFourBytesChooseTheExport) {
  const Bytes bmp = SheetBmp(), gif = SmallGif();
  for (const NameCase& c : kNames) {
    for (bool fileIsBmp : {true, false}) {
      SCOPED_TRACE(std::string("\"") + c.name + "\" holding a " + (fileIsBmp ? "BMP" : "GIF") + " file");
      const ExactNameFile file(c.name, fileIsBmp ? bmp : gif);
      const Expected expected = ExpectedFor(c.road, fileIsBmp);
      Canvas drawn(140, 40, kBackground), direct(140, 40, kBackground);
      const LiveCounts before = TakeLiveCounts();
      int width = -1, height = -1;
      EXPECT_EQ(QDIB_GetFileInfo(c.name, &width, &height), expected.infoResult);
      EXPECT_EQ(width, expected.width);
      EXPECT_EQ(height, expected.height);
      EXPECT_EQ(QDIB_DrawFile(drawn.dc(), c.name, 3, 2, 1, 0, 1, 0), expected.drawResult);
      ExpectSameLiveCounts(before);
      // The same pixels as the chosen export's own drawing; nothing for a name that is not taken.
      if (c.road == Road::Bmp) QBMP_DrawFile(direct.dc(), c.name, 3, 2, 1, 0, 1, 0);
      if (c.road == Road::Gif) QGIF_DrawFile(direct.dc(), c.name, 3, 2);
      ExpectSameCanvas(direct, drawn, "the dispatched drawing");
      if (expected.drawResult == 1) {
        EXPECT_NE(drawn.Pixel(3, 2), kBackground);
      }
#ifndef _WIN32
      // A name that is not taken reaches no file function: a failure planned for the next file opened is still
      // waiting afterwards. (This test makes all files of these names: test programs run side by side.)
      if (c.road == Road::None) {
        QdiagFailAcquisition(QDIAG_FILE, 1);
        EXPECT_EQ(QDIB_DrawFile(drawn.dc(), c.name, 0, 0, 1, 0, 1, 0), 0);
        EXPECT_EQ(QDIB_GetFileInfo(c.name, &width, &height), 0);
        const ExactNameFile probe("probe.bmp", bmp);
        EXPECT_EQ(QBMP_DrawFile(drawn.dc(), "probe.bmp", 0, 0, 1, 0, 1, 0), 0) << "the planned failure was used up";
        QdiagClearFaults();
        EXPECT_EQ(QBMP_DrawFile(drawn.dc(), "probe.bmp", 0, 0, 1, 0, 1, 0), 1);
      }
#endif
    }
  }
}

// The cell grid reaches the BMP export; a GIF is drawn whole, whatever the grid says.
TEST(Dispatch, TheGridReachesTheBmpExportOnly) {
  const ExactNameFile bmp("grid.bmp", SheetBmp()), gif("grid.gif", SmallGif());
  struct Grid {
    int columns, column, rows, row;
  } const grids[] = {{4, 2, 1, 0}, {4, 1, 2, 0}, {2, 1, 2, 1}, {0, 0, 0, 0}};
  for (const Grid& g : grids) {
    SCOPED_TRACE(std::to_string(g.columns) + "," + std::to_string(g.column));
    Canvas dispatched(140, 40, kBackground), direct(140, 40, kBackground);
    EXPECT_EQ(QDIB_DrawFile(dispatched.dc(), "grid.bmp", 5, 4, g.columns, g.column, g.rows, g.row),
              QBMP_DrawFile(direct.dc(), "grid.bmp", 5, 4, g.columns, g.column, g.rows, g.row));
    EXPECT_EQ(QDIB_DrawFile(dispatched.dc(), "grid.gif", 100, 30, g.columns, g.column, g.rows, g.row), 1);
    EXPECT_EQ(QGIF_DrawFile(direct.dc(), "grid.gif", 100, 30), 1);
    ExpectSameCanvas(direct, dispatched, "the dispatched drawing");
  }
}

TEST(Dispatch, NullNamesAndMissingFiles) {
  int width = -1, height = -1;
  Canvas canvas(4, 4, kBackground);
  EXPECT_EQ(QDIB_GetFileInfo(nullptr, &width, &height), 0);
  EXPECT_EQ(QDIB_DrawFile(canvas.dc(), nullptr, 0, 0, 1, 0, 1, 0), 0);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
  // A missing file: the BMP export leaves the out-parameters, the GIF export zeroes them first.
  EXPECT_EQ(QDIB_GetFileInfo("no such file.bmp", &width, &height), 0);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(QDIB_GetFileInfo("no such file.gif", &width, &height), 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(QDIB_DrawFile(canvas.dc(), "no such file.bmp", 0, 0, 1, 0, 1, 0), 0);
  EXPECT_EQ(QDIB_DrawFile(canvas.dc(), "no such file.gif", 0, 0, 1, 0, 1, 0), 0);
}

#ifndef _WIN32
// A file that cannot be opened is the chosen export's refusal, with nothing left open.
TEST(Dispatch, AFileThatCannotBeOpenedLeaksNothing) {
  const ExactNameFile bmp("shut.bmp", SheetBmp());
  Canvas canvas(4, 4, kBackground);
  const LiveCounts before = TakeLiveCounts();
  QdiagFailAcquisition(QDIAG_FILE, 1);
  EXPECT_EQ(QDIB_DrawFile(canvas.dc(), "shut.bmp", 0, 0, 1, 0, 1, 0), 0);
  QdiagClearFaults();
  ExpectSameLiveCounts(before);
  EXPECT_EQ(canvas.Pixel(0, 0), kBackground);
}
#endif

}  // namespace

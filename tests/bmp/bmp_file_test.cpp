// BMP files on disk: what the three file exports accept and refuse, and what they draw at the edges.
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "bmp/bmp_drawing.h"
#include "support/live_counts.h"

namespace {

constexpr int kKept = -12345;  // what out-parameters hold before a call that must not write them

// A 4 x 4 bottom-up 8-bit picture with the full table.
BmpPicture Small8() {
  return MakeIndexedPicture("small8", 8, 4, 4, 256, 0, [](int x, int s) { return 1 + x + 4 * s; });
}

std::vector<uint8_t> WithFileSize(std::vector<uint8_t> bytes, uint32_t size) {
  for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<uint8_t>(size >> (8 * i));
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

// Files that the drawing exports refuse; GetFileInfo, which reads only the first 58 bytes, may still measure
// them.
struct RefusedFile {
  const char* name;
  std::function<std::vector<uint8_t>()> bytes;
  int infoResult;
};

void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.name; }

const RefusedFile kRefusedFiles[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, 0},
    {"ThirteenBytes", [] { return Cut(Small8().bytes, 13); }, 0},
    {"FiftySevenBytes", [] { return Cut(Small8().bytes, 57); }, 0},
    {"NotBm", [] { auto b = Small8().bytes; b[0] = 'G'; b[1] = 'I'; return b; }, 0},
    {"LowerCaseBm", [] { auto b = Small8().bytes; b[0] = 'b'; b[1] = 'm'; return b; }, 0},
    {"MbReversed", [] { auto b = Small8().bytes; b[0] = 'M'; b[1] = 'B'; return b; }, 0},
    // The header describes a table that the file does not hold.
    {"ColourTableBeyondBlock", [] {
       BmpBuilder file;
       file.bitCount = 8;
       file.width = file.height = 4;
       file.clrUsed = 100000;
       file.colorTable.resize(4);
       file.rows.resize(16);
       return file.Build();
     }, 1},
    {"NegativeWidth", [] {
       BmpBuilder file;
       file.width = -4;
       file.height = 2;
       file.rows.resize(32);
       return file.Build();
     }, 1},
    // Rows compressed otherwise than by RLE8 or RLE4 have no length that the header gives.
    {"JpegCompression", [] {
       BmpBuilder file;
       file.compression = 4;
       file.width = file.height = 2;
       file.rows.resize(16);
       return file.Build();
     }, 1},
    // Compressed rows must say their length, or nothing bounds them.
    {"RleWithoutSize", [] {
       BmpBuilder file;
       file.bitCount = 8;
       file.compression = BI_RLE8;
       file.width = file.height = 2;
       file.colorTable.resize(256);
       file.rows = {0x02, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01};
       file.sizeImage = 0;
       return file.Build();
     }, 1},
    // GDI reads three masks behind the header: a 1 x 1 32-bit picture of 58 bytes does not hold them.
    {"BitfieldMasksBeyondBlock", [] {
       BmpBuilder file;
       file.bitCount = 32;
       file.compression = BI_BITFIELDS;
       file.rows = {0, 0, 0xFF, 0};
       return file.Build();
     }, 1},
    // A biSize of no header form: nothing says where the table lies, so nothing is measured either.
    {"HeaderSizeOfNoForm", [] {
       BmpPicture picture = Small8();
       picture.bytes[16] = 0x05;  // biSize 0x50028
       return picture.bytes;
     }, 0},
    {"HeaderSizeFortyFour", [] {
       BmpPicture picture = Small8();
       picture.bytes[14] = 44;
       return picture.bytes;
     }, 0},
    // A 12-byte header whose 3-byte table of 256 entries lies beyond bfSize.
    {"CoreTableBeyondBlock", [] {
       std::vector<uint8_t> b = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0,  // file header, bfSize 58
                                 12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 8, 0};            // 1 x 1, 8 bits
       b.resize(58);
       return b;
     }, 1},
    // The tail of a 12-byte header: a file that ends inside it is no picture.
    {"CoreHeaderCut", [] {
       return std::vector<uint8_t>{'B', 'M', 40, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 24};
     }, 0},
    {"NoBitCount", [] {
       BmpBuilder file;
       file.bitCount = 0;
       file.rows.resize(64);
       return file.Build();
     }, 1},
};

class RefusedFileTest : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedFileTest, DrawingExportsRefuseAndReleaseEverything) {
  const TempFile file(std::string("refused-") + GetParam().name + ".bmp", GetParam().bytes());
  const std::string path = file.path();
  const LiveCounts before = TakeLiveCounts();
  for (auto draw : {QBMP_DrawFile, QBMP_DrawFile32}) {
    Canvas canvas(8, 8, kBackground);
    EXPECT_EQ(draw(canvas.dc(), path.c_str(), 1, 1, 1, 0, 1, 0), 0);
    ExpectPixels(canvas, 0, 0, std::vector<std::string>(8, "........"), {{'.', kBackground}});
  }
  int width = kKept, height = kKept;
  EXPECT_EQ(QBMP_GetFileInfo(path.c_str(), &width, &height), GetParam().infoResult);
  if (GetParam().infoResult == 0) {
    EXPECT_EQ(width, kKept);
    EXPECT_EQ(height, kKept);
  }
  ExpectSameLiveCounts(before);
}

INSTANTIATE_TEST_SUITE_P(BadInput, RefusedFileTest, ::testing::ValuesIn(kRefusedFiles),
                         [](const ::testing::TestParamInfo<RefusedFile>& info) { return info.param.name; });

// The file roads read as far as the file's own length, whatever bfSize says; the memory road reads bfSize bytes
// when bfSize covers the headers (as far as the header describes, when it does not), and draws the whole rows
// that lie within them. A picture of which nothing is held is read and draws nothing.
TEST(BmpFileTest, FilesAreReadByTheirLengthImagesByTheirBfSize) {
  const BmpPicture small = Small8();
  const uint32_t length = static_cast<uint32_t>(small.bytes.size());
  const auto bottomRows = [&](int rows) {
    return BmpPicture{"held", {}, 4, 4, ShownFromStored(4, 4, true, [&](int x, int s) {
                        return s < rows ? IndexColor(1 + x + 4 * s) : kUntouched;
                      })};
  };
  BmpBuilder tall;  // 64 x 64 at 24 bits in a file of 100 bytes of rows: not one whole row
  tall.width = tall.height = 64;
  tall.rows.assign(100, 0x7F);
  tall.sizeImage = 64 * 64 * 3;
  BmpBuilder wide;  // INT_MAX pixels wide
  wide.width = INT_MAX;
  wide.rows.resize(16);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int fileRows;    // whole stored rows the file roads draw, -1 for a picture other than Small8's: none
    int memoryRows;  // as many for the memory road; -2 for a refusal
  } const cases[] = {
      {"bfSize 0", WithFileSize(small.bytes, 0), 4, 4},
      {"bfSize 14", WithFileSize(small.bytes, 14), 4, 4},
      {"bfSize 57, covering the headers but not the two reads of a file", WithFileSize(small.bytes, 57), 4, -2},
      {"bfSize one short", WithFileSize(small.bytes, length - 1), 4, 3},
      {"bfSize four rows short", WithFileSize(small.bytes, length - 16), 4, 0},
      {"bfSize twice the file", WithFileSize(small.bytes, 2 * length), 4, 4},
      {"rows beyond the file", tall.Build(), -1, -1},
      {"huge width", wide.Build(), -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (BmpRoute route : kAllRoutes) {
      SCOPED_TRACE(RouteName(route));
      const int rows = route == BmpRoute::kDrawMemFile ? c.memoryRows : c.fileRows;
      std::vector<uint8_t> image = c.bytes;
      image.resize(std::max<size_t>(image.size(), 2 * length), 0);  // what bfSize promises the memory road
      Canvas canvas(6, 6, kBackground);
      EXPECT_EQ(DrawBmp(route, canvas.dc(), route == BmpRoute::kDrawMemFile ? image : c.bytes, "sized.bmp", 1, 1),
                rows == -2 ? 0 : 1);
      if (rows >= 0) {
        ExpectCanvasShows(canvas, bottomRows(rows), {1, 1, 0, 0, 4, 4});
      } else {
        ExpectPixels(canvas, 0, 0, std::vector<std::string>(6, "......"), {{'.', kBackground}});
      }
    }
  }
}

TEST(BmpFileTest, MissingFileIsRefusedByAllThree) {
  Canvas canvas(4, 4, kBackground);
  const LiveCounts before = TakeLiveCounts();
  EXPECT_EQ(QBMP_DrawFile(canvas.dc(), "bmp-work/no-such-file.bmp", 0, 0, 1, 0, 1, 0), 0);
  EXPECT_EQ(QBMP_DrawFile32(canvas.dc(), "bmp-work/no-such-file.bmp", 0, 0, 1, 0, 1, 0), 0);
  int width = kKept, height = kKept;
  EXPECT_EQ(QBMP_GetFileInfo("bmp-work/no-such-file.bmp", &width, &height), 0);
  EXPECT_EQ(width, kKept);
  EXPECT_EQ(height, kKept);
  EXPECT_EQ(QBMP_DrawFile(canvas.dc(), nullptr, 0, 0, 1, 0, 1, 0), 0);
  EXPECT_EQ(QBMP_DrawFile32(canvas.dc(), nullptr, 0, 0, 1, 0, 1, 0), 0);
  EXPECT_EQ(QBMP_GetFileInfo(nullptr, &width, &height), 0);
  ExpectSameLiveCounts(before);
}

// 1 x 1 at 24 bits with bfSize 58: the rest read asks for nothing and the pixel comes from block offsets 40 to
// 42, file bytes 54 to 56.
TEST(BmpFileTest, FiftyEightByteFileIsMeasuredAndDrawn) {
  BmpBuilder file;
  file.rows = {0x30, 0x20, 0x10, 0x00};  // blue, green, red, padding
  const std::vector<uint8_t> bytes = file.Build();
  ASSERT_EQ(bytes.size(), 58u);
  const TempFile saved("one-pixel.bmp", bytes);
  const std::string path = saved.path();
  int width = kKept, height = kKept;
  EXPECT_EQ(QBMP_GetFileInfo(path.c_str(), &width, &height), 1);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  for (BmpRoute route : kAllRoutes) {
    SCOPED_TRACE(RouteName(route));
    Canvas canvas(3, 3, kBackground);
    EXPECT_EQ(DrawBmp(route, canvas.dc(), bytes, "one-pixel.bmp", 1, 1), 1);
    ExpectPixels(canvas, 0, 0, {"...", ".P.", "..."}, {{'.', kBackground}, {'P', RGB(0x10, 0x20, 0x30)}});
  }
}

TEST(BmpFileTest, ExtensionDoesNotMatter) {
  const BmpPicture picture = Small8();
  for (const char* name : {"small8.gif", "small8", "small8.txt", "small8.BMP"}) {
    SCOPED_TRACE(name);
    const TempFile file(name, picture.bytes);
    const std::string path = file.path();
    int width = kKept, height = kKept;
    EXPECT_EQ(QBMP_GetFileInfo(path.c_str(), &width, &height), 1);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    for (BmpRoute route : {BmpRoute::kDrawFile, BmpRoute::kDrawFile32}) {
      Canvas canvas(6, 6, kBackground);
      EXPECT_EQ(DrawBmp(route, canvas.dc(), picture.bytes, name, 1, 1), 1);
      ExpectCanvasShows(canvas, picture, {1, 1, 0, 0, 4, 4});
    }
  }
}

// The rows begin at bfOffBits when it points at or past the end of the header and leaves room for them within
// the file, so that a gap is not drawn; otherwise right behind the table, where a gap would show as the first
// stored row. ImageMagick reads them at bfOffBits alike, even where that lies inside the colour table.
TEST(BmpFileTest, RowsStartAtOffBitsWhenItLeavesRoom) {
  struct Case {
    const char* name;
    int64_t offBits;
    int64_t fileSize;
    int rowsAt;  // file offset of the rows drawn
  } const cases[] = {
      {"past the gap", 1078 + 4, -1, 1078 + 4},
      {"past the gap, bfSize larger than the file", 1078 + 4, 5000, 1078 + 4},
      {"past the gap, bfSize zero", 1078 + 4, 0, 1078 + 4},
      {"inside the gap", 1078 + 2, -1, 1078 + 2},
      {"at the table's end", 1078, -1, 1078},
      {"zero", 0, -1, 1078},
      {"inside the header", 30, -1, 1078},
      {"at the header's end", 54, -1, 54},
      {"inside the table", 100, -1, 100},
      {"no room for the rows in the file", 1078 + 8, -1, 1078},
      {"far beyond", 0xFFFFFFFF, -1, 1078},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBuilder file;
    file.bitCount = 8;
    file.width = 4;
    file.height = 2;
    for (int i = 0; i < 256; ++i) file.colorTable.push_back(Quad(IndexColor(i)));
    file.beforeRows = {1, 2, 3, 4};  // the gap
    file.rows = {5, 6, 7, 8, 9, 10, 11, 12};
    file.offBits = c.offBits;
    file.fileSize = c.fileSize;
    const std::vector<uint8_t> bytes = file.Build();
    const BmpPicture picture{"offbits", bytes, 4, 2, ShownFromStored(4, 2, true, [&](int x, int s) {
                               return IndexColor(bytes[static_cast<size_t>(c.rowsAt + x + 4 * s)]);
                             })};
    for (BmpRoute route : kAllRoutes) {
      // With bfSize 0 the memory road reads what the header describes: the rows behind the table.
      if (route == BmpRoute::kDrawMemFile && c.fileSize == 0) continue;
      SCOPED_TRACE(RouteName(route));
      Canvas canvas(6, 4, kBackground);
      EXPECT_EQ(DrawBmp(route, canvas.dc(), picture.bytes, "offbits.bmp", 1, 1), 1);
      ExpectCanvasShows(canvas, picture, {1, 1, 0, 0, 4, 2});
    }
  }
}

// A file shorter than its picture is drawn as far as its rows go: the whole rows it holds (here stored row 0 of
// a bottom-up 8-bit picture and half of row 1); the others leave the canvas as it was, and cost no memory.
TEST(BmpFileTest, ShortFileDrawsTheWholeRowsItHolds) {
  const BmpPicture full = Small8();
  const std::vector<uint8_t> bytes = Cut(full.bytes, full.bytes.size() - 10);
  const BmpPicture picture{"short", bytes, 4, 4, ShownFromStored(4, 4, true, [](int x, int s) {
                             return s == 0 ? IndexColor(1 + x + 4 * s) : kUntouched;
                           })};
  const LiveCounts before = TakeLiveCounts();
  for (BmpRoute route : {BmpRoute::kDrawFile, BmpRoute::kDrawFile32}) {
    SCOPED_TRACE(RouteName(route));
    Canvas canvas(6, 6, kBackground);
    EXPECT_EQ(DrawBmp(route, canvas.dc(), bytes, "short.bmp", 1, 1), 1);
    ExpectCanvasShows(canvas, picture, {1, 1, 0, 0, 4, 4});
    // The top band of 2 x 2 cells: stored rows 2 and 3, of which the file holds none.
    Canvas top(6, 6, kBackground);
    EXPECT_EQ(DrawBmp(route, top.dc(), bytes, "short.bmp", 1, 1, Grid{1, 0, 2, 1}), 1);
    ExpectCanvasShows(top, picture, {1, 1, 0, 0, 0, 0});
  }
  ExpectSameLiveCounts(before);
}

TEST(BmpFileTest, InvalidDeviceContextStillReadsTheFile) {
  const BmpPicture picture = Small8();
  for (BmpRoute route : kAllRoutes) {
    SCOPED_TRACE(RouteName(route));
    EXPECT_EQ(DrawBmp(route, nullptr, picture.bytes, "small8.bmp", 0, 0), 1);
    EXPECT_EQ(DrawBmp(route, reinterpret_cast<HDC>(static_cast<uintptr_t>(0x5A5A0)), picture.bytes, "small8.bmp", 0,
                      0),
              1);
  }
}

// A grid without cells is refused by every drawing route, with nothing drawn and everything released.
struct NoCellCase {
  const char* name;
  int32_t width, height;
  Grid grid;
};

void PrintTo(const NoCellCase& c, std::ostream* os) { *os << c.name; }

const NoCellCase kNoCellCases[] = {
    {"NoColumns", 4, 4, {0, 0, 1, 0}},
    {"NoRows", 4, 4, {1, 0, 0, 0}},
    {"Neither", 4, 4, {0, 0, 0, 0}},
    // INT32_MIN / -1 does not fit in 32 bits; a picture 0 pixels wide fits any block.
    {"HeightOverflowsDivision", 0, INT_MIN, {1, 0, -1, 0}},
};

class NoCellTest : public ::testing::TestWithParam<NoCellCase> {};

TEST_P(NoCellTest, EveryRouteRefuses) {
  BmpBuilder file;
  file.width = GetParam().width;
  file.height = GetParam().height;
  file.rows.resize(static_cast<size_t>(GetParam().width) * 3 * 4 + 4);  // at least the 58 bytes of a file
  const std::vector<uint8_t> bytes = file.Build();
  const LiveCounts before = TakeLiveCounts();
  for (BmpRoute route : kAllRoutes) {
    SCOPED_TRACE(RouteName(route));
    Canvas canvas(6, 6, kBackground);
    EXPECT_EQ(DrawBmp(route, canvas.dc(), bytes, "nocell.bmp", 1, 1, GetParam().grid), 0);
    ExpectPixels(canvas, 0, 0, std::vector<std::string>(6, "......"), {{'.', kBackground}});
  }
  ExpectSameLiveCounts(before);
}

INSTANTIATE_TEST_SUITE_P(Grids, NoCellTest, ::testing::ValuesIn(kNoCellCases),
                         [](const ::testing::TestParamInfo<NoCellCase>& info) { return info.param.name; });

// The tallest picture there is, 0 pixels wide: accepted, nothing to draw, and no arithmetic overflows.
TEST(BmpFileTest, ZeroWidthTallestPictureIsAcceptedAndDrawsNothing) {
  BmpBuilder file;
  file.width = 0;
  file.height = INT_MIN;
  file.rows.resize(4);  // rows of no bytes; these make the file the 58 bytes that every file needs
  const std::vector<uint8_t> bytes = file.Build();
  for (BmpRoute route : kAllRoutes) {
    SCOPED_TRACE(RouteName(route));
    Canvas canvas(4, 4, kBackground);
    EXPECT_EQ(DrawBmp(route, canvas.dc(), bytes, "tallest.bmp", 1, 1), 1);
    ExpectPixels(canvas, 0, 0, std::vector<std::string>(4, "...."), {{'.', kBackground}});
  }
}

}  // namespace

// One picture, three roads: a bitmap resource, its BMP file and the same file held in memory draw the same cells
// pixel for pixel, and refuse the same malformed pictures.
#include <string>
#include <vector>

#include "resource/expected_cell.h"
#include "resource/resource_fixture.h"
#include "support/canvas.h"
#include "support/files.h"

namespace {

// The id and the file name must belong to one picture, or the roads would be compared over
// different pictures. The name stands without folder and extension; the tests put "fixtures/"
// before it and ".bmp" behind it.
struct Picture {
  UINT id;
  const char* file;  // the BMP file that fixtures.rc made the resource from
};

const Picture kPictures[] = {
    {kSheet8, "sheet8"},   {kSquare8, "square8"},   {kQuad24, "quad24"}, {kTopDown24, "topdown24"},
    {kShort8, "short8"},   {kFour4, "four4"},       {kMono1, "mono1"},   {kRgb32, "rgb32"},
    {kTopDown8, "topdown8"}, {kSquare24, "square24"},
};

struct Grid {
  int columns, column, rows, row;
};

// The last two grids ask for a cell outside the picture, column 3 of 2 and row -1 of 2. Every road
// must still return 1 there, and all must leave the same pixels.
const Grid kGrids[] = {{1, 0, 1, 0}, {2, 1, 2, 0}, {3, 2, 3, 2}, {4, 0, 1, 0}, {2, 3, 1, 0}, {1, 0, 2, -1}};

TEST_P(ResourceTest, ResourceFileAndMemoryImageDrawTheSameCells) {
  for (const Picture& picture : kPictures) {
    const std::string path = std::string("fixtures/") + picture.file + ".bmp";
    const std::vector<uint8_t> image = ReadWholeFile(path);
    // ReadWholeFile gives an empty vector for a missing file. The assertion ends the test then,
    // before data() goes to a call that takes no length. 54 bytes are the file header (14) and a
    // 40-byte picture header.
    ASSERT_GT(image.size(), 54u) << path;
    for (const Grid& g : kGrids) {
      SCOPED_TRACE(std::string(picture.file) + " grid " + std::to_string(g.columns) + "," + std::to_string(g.column) +
                   "," + std::to_string(g.rows) + "," + std::to_string(g.row));
      // The three canvases start with the same fill, so a pixel painted outside the cell shows up
      // as a difference too. At (5, 3) the widest picture, 128 pixels, ends at column 133 and the
      // tallest, 64, at row 67, so a whole picture fits.
      Canvas fromResource(140, 70), fromFile(140, 70), fromMemory(140, 70);
      EXPECT_EQ(QDIB_Draw(fromResource.dc(), module_, picture.id, 5, 3, g.columns, g.column, g.rows, g.row), 1);
      EXPECT_EQ(QBMP_DrawFile32(fromFile.dc(), path.c_str(), 5, 3, g.columns, g.column, g.rows, g.row), 1);
      EXPECT_EQ(QBMP_DrawMemFile(fromMemory.dc(), image.data(), 5, 3, g.columns, g.column, g.rows, g.row), 1);
      // The resource drawing is the reference for both comparisons.
      ExpectSameCanvas(fromResource, fromFile, "the file");
      ExpectSameCanvas(fromResource, fromMemory, "the memory image");
    }
  }
}

// A resource that does not hold its picture is refused. As a file, a colour table beyond the file's end is
// refused too; rows beyond it make a short file, read as any other: the whole rows it holds (here none) are drawn.
TEST_P(ResourceTest, MalformedPicturesAreRefusedOnTheResourceAndFileRoads) {
  const struct {
    Picture picture;
    int fileResult;
  } cases[] = {{Picture{kTruncated24, "truncated24"}, 1}, {Picture{kHugeTable8, "hugetable8"}, 0}};
  for (const auto& [picture, fileResult] : cases) {
    SCOPED_TRACE(picture.file);
    const std::string path = std::string("fixtures/") + picture.file + ".bmp";
    Canvas canvas(140, 70), untouched(140, 70);
    EXPECT_EQ(QDIB_Draw(canvas.dc(), module_, picture.id, 0, 0, 1, 0, 1, 0), 0);
    EXPECT_EQ(QBMP_DrawFile32(canvas.dc(), path.c_str(), 0, 0, 1, 0, 1, 0), fileResult);
    EXPECT_EQ(QBMP_DrawFile(canvas.dc(), path.c_str(), 0, 0, 1, 0, 1, 0), fileResult);
    ExpectSameCanvas(untouched, canvas, "nothing drawn");
  }
}

}  // namespace

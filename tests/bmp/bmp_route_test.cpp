// Every BMP the tests hold, and headers made to mislead, by every road: the memory image placed so that its
// bfSize bytes end at a page that cannot be read, drawn by QBMP_DrawMemFile and measured by QBMP_GetMemFileInfo;
// the same bytes as a file, drawn by QBMP_DrawFile, QBMP_DrawFile32 and QDIB_DrawFile and measured by
// QBMP_GetFileInfo. Every road gives the same result and the same pixels, and none reads past the image.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp/bmp_drawing.h"
#include "bmp/guarded_image.h"
#include "support/live_counts.h"

namespace {

constexpr uint64_t kLargestImage = 64u << 20;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutLe32(std::vector<uint8_t>* b, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The bytes a caller could hand over as an image of its bfSize bytes: the input cut or padded with zeros to its
// bfSize; where bfSize does not cover the two headers (0, often, in images made in memory), bfSize set to the
// input's length. Empty for an input too short for its own headers, which no caller can hand over, and for one
// whose bfSize no test machine backs.
std::vector<uint8_t> AsImage(std::vector<uint8_t> bytes) {
  if (bytes.size() < 18) return {};
  const uint64_t headersEnd = 14 + uint64_t{Le32(bytes, 14)};
  uint64_t size = Le32(bytes, 2);
  if (size < headersEnd || size > kLargestImage) {
    if (bytes.size() < headersEnd || bytes.size() < 26) return {};
    size = bytes.size();
    PutLe32(&bytes, 2, static_cast<uint32_t>(size));
  }
  if (size < 26) return {};  // measuring reads 26 bytes in any case
  bytes.resize(static_cast<size_t>(size), 0);
  return bytes;
}

struct Input {
  std::string name;
  std::vector<uint8_t> bytes;
};

void AddFolder(const std::string& folder, std::vector<Input>* inputs) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().generic_string();
    if (entry.path().extension() == ".txt" || entry.path().extension() == ".md" ||
        entry.path().extension() == ".py" || entry.path().extension() == ".sh")
      continue;
    inputs->push_back({path, ReadWholeFile(path)});
  }
}

// Headers that lie: fields that say nothing can be drawn, or that say more than bfSize or the file holds.
std::vector<Input> MisleadingHeaders() {
  const auto rgb = [](int32_t width, int32_t height, uint16_t bits) {
    BmpBuilder file;
    file.width = width;
    file.height = height;
    file.bitCount = bits;
    file.rows.assign(64, 0x5C);
    return file;
  };
  std::vector<Input> made;
  const auto add = [&made](const char* name, const BmpBuilder& file) { made.push_back({name, file.Build()}); };
  add("width zero", rgb(0, 4, 24));
  add("width negative", rgb(-4, 4, 24));
  add("height zero", rgb(4, 0, 24));
  add("tallest of no width", rgb(0, INT_MIN, 24));
  add("no bits per pixel", rgb(4, 4, 0));
  add("65535 bits per pixel", rgb(1, 1, 65535));
  add("7 bits per pixel", rgb(4, 2, 7));
  BmpBuilder jpeg = rgb(4, 4, 24);
  jpeg.compression = 4;
  add("JPEG", jpeg);
  BmpBuilder fileSizeZero = rgb(4, 4, 24);
  fileSizeZero.fileSize = 0;
  add("bfSize zero", fileSizeZero);
  for (int64_t size : {54, 58, 60, 66, 70, 1000}) {
    BmpBuilder small = rgb(4, 4, 24);
    small.rows.assign(48, 0x3A);
    small.fileSize = size;
    made.push_back({"bfSize " + std::to_string(size), small.Build()});
  }
  // 8 bits with no table at all: 256 entries would lie past the end.
  BmpBuilder noTable = rgb(4, 4, 8);
  noTable.rows.assign(16, 1);
  add("8 bits without a table", noTable);
  // Run-length rows that overflow their width, leave it with a delta, and end early; biSizeImage too large.
  BmpBuilder rle;
  rle.bitCount = 8;
  rle.compression = BI_RLE8;
  rle.width = 3;
  rle.height = 3;
  for (int i = 0; i < 256; ++i) rle.colorTable.push_back(Quad(IndexColor(i)));
  rle.rows = {0x07, 0x05, 0x00, 0x02, 0x05, 0x01, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x01};
  add("run-length rows overflowing", rle);
  rle.sizeImage = 4000;
  add("run-length biSizeImage past the file", rle);
  // bfOffBits inside the header, at its end, behind the masks, far beyond.
  for (uint32_t offBits : {0u, 20u, 54u, 66u, 0xFFFFFFF0u}) {
    BmpBuilder fields;
    fields.bitCount = 16;
    fields.compression = BI_BITFIELDS;
    fields.width = 3;
    fields.height = 2;
    fields.clrUsed = 3;
    const uint8_t masks[12] = {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
    fields.beforeRows.assign(masks, masks + 12);
    fields.rows = PackWordRows(3, 2, [](int x, int s) { return static_cast<uint16_t>(0x1234 * (x + 1) + 0x777 * s); });
    fields.offBits = offBits;
    made.push_back({"bit fields, bfOffBits " + std::to_string(offBits), fields.Build()});
  }
  return made;
}

std::vector<Input> AllInputs() {
  std::vector<Input> inputs;
  for (const BmpPicture& picture : BmpCorpus()) inputs.push_back({"corpus " + picture.name, picture.bytes});
  AddFolder("layouts", &inputs);
  AddFolder("regress/bmp", &inputs);
  AddFolder("regress/bmp-seeds", &inputs);
  AddFolder("fixtures", &inputs);
  for (Input& made : MisleadingHeaders()) inputs.push_back(std::move(made));
  return inputs;
}

using DrawFile = int(WINAPI*)(HDC, LPCSTR, int, int, int, int, int, int);

constexpr Grid kGrids[] = {{1, 0, 1, 0}, {2, 1, 2, 0}, {3, 0, 2, 1}};

TEST(BmpRouteTest, EveryBmpDrawsAliveByEveryRoadWithoutAReadPastItsImage) {
  int compared = 0;
  for (const Input& input : AllInputs()) {
    SCOPED_TRACE(input.name);
    const std::vector<uint8_t> bytes = AsImage(input.bytes);
    if (bytes.empty()) continue;
    const GuardedImage image(bytes);
    ASSERT_NE(image.data(), nullptr);
    const TempFile file("route.bmp", bytes);
    const LiveCounts before = TakeLiveCounts();
    for (const Grid& g : kGrids) {
      SCOPED_TRACE(std::to_string(g.columns) + "," + std::to_string(g.column) + "," + std::to_string(g.rows) + "," +
                   std::to_string(g.row));
      Canvas memory(40, 40, kBackground);
      const int memoryResult =
          QBMP_DrawMemFile(memory.dc(), image.data(), 2, 3, g.columns, g.column, g.rows, g.row);
      for (const auto& [name, draw] : {std::pair<const char*, DrawFile>{"QBMP_DrawFile", QBMP_DrawFile},
                                       {"QBMP_DrawFile32", QBMP_DrawFile32},
                                       {"QDIB_DrawFile", QDIB_DrawFile}}) {
        Canvas canvas(40, 40, kBackground);
        EXPECT_EQ(draw(canvas.dc(), file.path(), 2, 3, g.columns, g.column, g.rows, g.row), memoryResult) << name;
        ExpectSameCanvas(memory, canvas, name);
      }
    }
    int fileWidth = -7, fileHeight = -7, memoryWidth = -7, memoryHeight = -7;
    const int fileInfo = QBMP_GetFileInfo(file.path(), &fileWidth, &fileHeight);
    EXPECT_EQ(QBMP_GetMemFileInfo(image.data(), &memoryWidth, &memoryHeight), fileInfo);
    EXPECT_EQ(memoryWidth, fileWidth);
    EXPECT_EQ(memoryHeight, fileHeight);
    ExpectSameLiveCounts(before);
    ++compared;
  }
  EXPECT_GT(compared, 400) << "the folders of BMP inputs were not copied next to the tests";
}

// An image built in memory often leaves bfSize 0: then the image is read as its header describes it, and a
// well-formed picture draws as its file does.
TEST(BmpRouteTest, ImageWithoutItsSizeDrawsAsItsFile) {
  for (const BmpPicture& picture : BmpCorpus()) {
    SCOPED_TRACE(picture.name);
    std::vector<uint8_t> bytes = picture.bytes;
    PutLe32(&bytes, 2, 0);
    const GuardedImage image(bytes);
    ASSERT_NE(image.data(), nullptr);
    Canvas memory(40, 40, kBackground), fromFile(40, 40, kBackground);
    EXPECT_EQ(QBMP_DrawMemFile(memory.dc(), image.data(), 2, 3, 1, 0, 1, 0), 1);
    EXPECT_EQ(DrawBmp(BmpRoute::kDrawFile32, fromFile.dc(), picture.bytes, "sized.bmp", 2, 3), 1);
    ExpectSameCanvas(fromFile, memory, "the file");
  }
}

}  // namespace

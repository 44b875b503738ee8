// A cell of a run-length sprite sheet with skips, drawn by an export: the cell at the picture's origin (its
// bottom-left, where GDI counts a source rectangle from) keeps the pixels the data skips, as an unscaled SRCCOPY
// from the origin does (the "part" cases of data/blit_table_shrinks.txt); any other cell paints them with colour
// 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qorvel32.h"
#include "support/dib_section_dc.h"

namespace {

constexpr uint32_t kCanvas = 0x5A5A5A;
constexpr uint32_t kColors[4] = {0x102030, 0x00FF00, 0x0000FF, 0xFF0000};

// A BMP file image of a 4 x 2 RLE8 picture: the bottom row sets column 0 alone; the top row moves over column
// 0, then sets columns 1, 2 and 3.
std::vector<uint8_t> SpriteSheet() {
  const uint8_t data[] = {1, 1, 0, 0,                    // bottom row: index 1 at column 0, end of line
                          0, 2, 1, 0, 1, 2, 2, 3, 0, 1};  // top row: one right, index 2, two of 3, end
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 4;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RLE8;
  header.biSizeImage = sizeof data;
  header.biClrUsed = 4;
  const uint32_t offBits = 14 + sizeof header + 4 * 4;
  std::vector<uint8_t> file(offBits + sizeof data);
  const uint32_t fileSize = static_cast<uint32_t>(file.size());
  file[0] = 'B';
  file[1] = 'M';
  std::memcpy(&file[2], &fileSize, 4);
  std::memcpy(&file[10], &offBits, 4);
  std::memcpy(&file[14], &header, sizeof header);
  for (int i = 0; i < 4; ++i) {
    const RGBQUAD entry{static_cast<BYTE>(kColors[i]), static_cast<BYTE>(kColors[i] >> 8),
                        static_cast<BYTE>(kColors[i] >> 16), 0};
    std::memcpy(&file[14 + sizeof header + 4 * i], &entry, 4);
  }
  std::memcpy(&file[offBits], data, sizeof data);
  return file;
}

TEST(RunLengthCells, TheCellAtTheOriginKeepsSkippedPixels) {
  const std::vector<uint8_t> image = SpriteSheet();
  const struct {
    int column;
    uint32_t top[2], bottom[2];  // the cell's pixels as drawn at (1, 1)
  } cells[] = {
      {0, {kCanvas, kColors[2]}, {kColors[1], kCanvas}},
      {1, {kColors[3], kColors[3]}, {kColors[0], kColors[0]}},
  };
  for (const auto& cell : cells) {
    SCOPED_TRACE("column " + std::to_string(cell.column));
    DibSectionDc target(4, 4);
    ASSERT_NE(target.bits(), nullptr);
    auto* pixels = static_cast<uint32_t*>(target.bits());
    for (int i = 0; i < 16; ++i) pixels[i] = kCanvas;
    EXPECT_EQ(QBMP_DrawMemFile(target.dc(), image.data(), 1, 1, 2, cell.column, 1, 0), 1);
    GdiFlush();
    EXPECT_EQ(pixels[1 * 4 + 1] & 0xFFFFFF, cell.top[0]);
    EXPECT_EQ(pixels[1 * 4 + 2] & 0xFFFFFF, cell.top[1]);
    EXPECT_EQ(pixels[2 * 4 + 1] & 0xFFFFFF, cell.bottom[0]);
    EXPECT_EQ(pixels[2 * 4 + 2] & 0xFFFFFF, cell.bottom[1]);
    EXPECT_EQ(pixels[3 * 4 + 1] & 0xFFFFFF, kCanvas);
    EXPECT_EQ(pixels[1 * 4 + 3] & 0xFFFFFF, kCanvas);
  }
}

}  // namespace

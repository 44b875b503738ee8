// libFuzzer target for BMP file images in memory: the input, cut or zero-padded to exactly the length its header
// says it needs, is measured and drawn in place; a read past that length is a fault of the library or platform.
#include <cstdint>
#include <cstring>
#include <vector>

#include "bmp_fuzz_canvas.h"

namespace {

constexpr uint64_t kLargestImage = 16u << 20;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The bytes an image needs: file header, BITMAPINFOHEADER, colour table and rows where the library places them,
// the colour table where GDI finds it (behind biSize bytes of header), three bit-field masks behind the header
// for BI_BITFIELDS; false when the header gives no length (rows of
// RLE with biSizeImage 0), which no caller can satisfy.
bool NeededLength(const uint8_t* header, uint64_t* length) {
  const uint32_t headerSize = Le32(header);
  const int32_t width = static_cast<int32_t>(Le32(header + 4));
  const int32_t height = static_cast<int32_t>(Le32(header + 8));
  const uint16_t bitCount = static_cast<uint16_t>(header[14] | header[15] << 8);
  const uint32_t compression = Le32(header + 16);
  const uint32_t sizeImage = Le32(header + 20);
  const uint32_t clrUsed = Le32(header + 32);
  const uint64_t colors = clrUsed != 0 ? clrUsed : bitCount <= 8 ? 1u << bitCount : 0;
  const uint64_t rowsStart = 14 + 40 + 4 * colors;
  uint64_t rowBytes = 0;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    if (sizeImage == 0) return false;
    rowBytes = sizeImage;
  } else if (width > 0) {
    const uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4 * rows;
  }
  *length = rowsStart + rowBytes;
  const uint64_t tableEnd = 14 + static_cast<uint64_t>(headerSize < 40 ? 40 : headerSize) + 4 * colors;
  if (tableEnd > *length) *length = tableEnd;
  if (compression == BI_BITFIELDS && *length < 14 + 40 + 12) *length = 14 + 40 + 12;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 14 + 40) return 0;
  uint64_t length = 0;
  if (!NeededLength(data + 14, &length) || length > kLargestImage) return 0;
  std::vector<uint8_t> image(static_cast<size_t>(length), 0);
  std::memcpy(image.data(), data, size < image.size() ? size : image.size());

  int width = 0, height = 0;
  QBMP_GetMemFileInfo(image.data(), &width, &height);
  BmpFuzzCanvas canvas;
  QBMP_DrawMemFile(canvas.dc(), image.data(), 2, 3, 1, 0, 1, 0);
  const int column = static_cast<int8_t>(data[size - 1]);
  QBMP_DrawMemFile(canvas.dc(), image.data(), -1, 1, 2, column, 3, column & 3);
  return 0;
}

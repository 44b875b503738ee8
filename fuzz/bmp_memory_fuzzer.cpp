// libFuzzer target for BMP file images in memory: the input, cut or zero-padded to exactly the length its header
// says it needs, is measured and drawn in place; a read past that length is a fault of the library or platform.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bmp_fuzz_canvas.h"

namespace {

constexpr uint64_t kLargestImage = 16u << 20;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

bool IsHeaderForm(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

// The bytes an image needs, by the layout GDI reads: the file header; the header of biSize bytes (the 12-byte one
// with 16-bit fields and 3-byte colour entries); three bit-field masks behind a 40-byte header for BI_BITFIELDS;
// the colour table; the rows right behind it, or at bfOffBits when that points past the table and leaves room
// for them before bfSize. A biSize of no header form needs only the field itself, which is all that is read
// before the image is refused. False when the header gives no length (rows of RLE with biSizeImage 0), which no
// caller can satisfy.
bool NeededLength(const uint8_t* image, uint64_t* length) {
  const uint8_t* header = image + 14;
  const uint32_t headerSize = Le32(header);
  if (!IsHeaderForm(headerSize)) {
    *length = 14 + 4;
    return true;
  }
  int64_t width = 0, height = 0;
  uint16_t bitCount = 0;
  uint32_t compression = BI_RGB, sizeImage = 0, clrUsed = 0;
  uint64_t entryBytes = 4;
  if (headerSize == 12) {
    width = header[4] | header[5] << 8;
    height = header[6] | header[7] << 8;
    bitCount = static_cast<uint16_t>(header[10] | header[11] << 8);
    entryBytes = 3;
  } else {
    width = static_cast<int32_t>(Le32(header + 4));
    height = static_cast<int32_t>(Le32(header + 8));
    bitCount = static_cast<uint16_t>(header[14] | header[15] << 8);
    compression = Le32(header + 16);
    sizeImage = Le32(header + 20);
    clrUsed = Le32(header + 32);
  }
  const uint64_t colors = clrUsed != 0 ? clrUsed : bitCount <= 8 ? 1u << bitCount : 0;
  const uint64_t masks = headerSize == 40 && compression == BI_BITFIELDS ? 12 : 0;
  const uint64_t tableEnd = headerSize + masks + entryBytes * colors;
  uint64_t rowBytes = 0;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    if (sizeImage == 0) return false;
    rowBytes = sizeImage;
  } else if (width > 0) {
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4 * rows;
  }
  const uint64_t fileSize = Le32(image + 2);
  const uint64_t offBits = Le32(image + 10);
  uint64_t rowsAt = tableEnd;
  if (width >= 0 && bitCount != 0 && offBits >= 14 && offBits - 14 > tableEnd && offBits + rowBytes <= fileSize)
    rowsAt = offBits - 14;
  *length = 14 + std::max(tableEnd, rowsAt + rowBytes);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 14 + 40) return 0;
  uint64_t length = 0;
  if (!NeededLength(data, &length) || length > kLargestImage) return 0;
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

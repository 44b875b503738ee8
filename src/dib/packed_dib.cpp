// Arithmetic on the header of a packed DIB; nothing here knows files, resources or devices.
#include "dib/packed_dib.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kHeaderBytes = 40;
// GDI reads the three masks of a BI_BITFIELDS picture right behind a 40-byte header.
constexpr uint64_t kBitfieldsEnd = kHeaderBytes + 3 * 4;

}  // namespace

uint32_t DibColorCount(const BITMAPINFOHEADER& header) {
  if (header.biClrUsed != 0) return header.biClrUsed;
  if (header.biBitCount <= 8) return 1u << header.biBitCount;
  return 0;
}

const uint8_t* DibBits(const BITMAPINFOHEADER* block) {
  const BITMAPINFOHEADER header = ReadDibHeader(block);
  return reinterpret_cast<const uint8_t*>(block) + kHeaderBytes + 4 * static_cast<uint64_t>(DibColorCount(header));
}

bool PackedDibExtent(const BITMAPINFOHEADER& header, uint64_t* extent) {
  if (header.biSize < kHeaderBytes || header.biWidth < 0 || header.biBitCount == 0) return false;
  const uint64_t rowsStart = kHeaderBytes + 4 * static_cast<uint64_t>(DibColorCount(header));
  uint64_t rowsEnd = 0;
  if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) {
    if (header.biSizeImage == 0) return false;
    rowsEnd = rowsStart + header.biSizeImage;
  } else {
    // stride < 2^47 and height <= 2^31: the product needs a guard, not more bits.
    const uint64_t stride = (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const int64_t signedHeight = header.biHeight;
    const uint64_t height = static_cast<uint64_t>(signedHeight < 0 ? -signedHeight : signedHeight);
    constexpr uint64_t kBeyondAnyBlock = uint64_t{1} << 62;
    rowsEnd = height != 0 && stride > kBeyondAnyBlock / height ? kBeyondAnyBlock : rowsStart + stride * height;
  }
  // GDI itself finds the colour table behind biSize bytes, and a bit-field picture's masks behind the header.
  const uint64_t tableEnd = header.biSize + 4 * static_cast<uint64_t>(DibColorCount(header));
  const uint64_t masksEnd = header.biCompression == BI_BITFIELDS ? kBitfieldsEnd : 0;
  *extent = std::max({rowsEnd, tableEnd, masksEnd});
  return true;
}

bool PackedDibFits(const BITMAPINFOHEADER& header, uint64_t blockSize) {
  uint64_t extent = 0;
  return blockSize >= kHeaderBytes && PackedDibExtent(header, &extent) && extent <= blockSize;
}

BITMAPINFOHEADER ReadDibHeader(const void* block) {
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  return header;
}

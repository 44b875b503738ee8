// Arithmetic on the header of a packed DIB; nothing here knows files, resources or devices.
#include "dib/packed_dib.h"

#include <cstring>

namespace {

constexpr uint64_t kHeaderBytes = 40;

// Bytes of the pixel rows as a reader of the DIB will take them, or nothing when the header gives no such size.
bool DibRowBytes(const BITMAPINFOHEADER& header, uint64_t* bytes) {
  if (header.biWidth < 0 || header.biBitCount == 0) return false;
  if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) {
    if (header.biSizeImage == 0) return false;
    *bytes = header.biSizeImage;
    return true;
  }
  const uint64_t width = static_cast<uint64_t>(header.biWidth);
  const uint64_t height = static_cast<uint64_t>(header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight)
                                                                    : static_cast<int64_t>(header.biHeight));
  const uint64_t stride = (width * header.biBitCount + 31) / 32 * 4;
  *bytes = stride * height;  // at most 2^31 x 2^36: no overflow in 64 bits
  return true;
}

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

bool PackedDibFits(const BITMAPINFOHEADER& header, uint64_t blockSize) {
  if (blockSize < kHeaderBytes) return false;
  const uint64_t rowsStart = kHeaderBytes + 4 * static_cast<uint64_t>(DibColorCount(header));
  uint64_t rowBytes = 0;
  if (!DibRowBytes(header, &rowBytes)) return false;
  return rowsStart <= blockSize && rowBytes <= blockSize - rowsStart;
}

BITMAPINFOHEADER ReadDibHeader(const void* block) {
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  return header;
}

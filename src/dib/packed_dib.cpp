// Arithmetic on the header of a packed DIB; nothing here knows files, resources or devices.
#include "dib/packed_dib.h"

#include <algorithm>
#include <cstring>

#include "dib/byte_cursor.h"

namespace {

// GDI reads the three masks of a BI_BITFIELDS picture right behind a 40-byte header; the longer headers hold
// them in their own fields at the same place.
constexpr uint64_t kMaskBytes = 3 * 4;
constexpr uint64_t kBeyondAnyBlock = uint64_t{1} << 62;
// GDI takes at most this many entries of a colour table, whatever biClrUsed says.
constexpr uint64_t kLargestReadTable = 256;

uint32_t ColorCountOf(uint32_t clrUsed, uint16_t bitCount) {
  if (clrUsed != 0) return clrUsed;
  if (bitCount <= 8) return 1u << bitCount;
  return 0;
}

}  // namespace

bool IsDibHeaderForm(uint32_t size) {
  switch (size) {
    case kCoreHeaderBytes:  // BITMAPCOREHEADER
    case kInfoHeaderBytes:  // BITMAPINFOHEADER
    case 52:                // with the red, green and blue masks
    case 56:                // and the alpha mask
    case 64:                // the second form of the 12-byte header, drawn by Wine as an info header
    case 108:               // BITMAPV4HEADER
    case kLongestHeaderBytes:  // BITMAPV5HEADER
      return true;
    default:
      return false;
  }
}

uint32_t DibColorCount(const BITMAPINFOHEADER& header) { return ColorCountOf(header.biClrUsed, header.biBitCount); }

uint64_t DibRowStride(int32_t width, uint16_t bitCount) {
  if (width <= 0) return 0;
  return (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
}

bool ReadDibLayout(const void* block, uint64_t available, DibLayout* layout) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  uint32_t headerSize = 0;
  // The fields lie in the first 40 bytes; what a longer header holds beyond them is GDI's to read.
  if (!ReadLe32At(bytes, available, 0, &headerSize) || !IsDibHeaderForm(headerSize) ||
      std::min(headerSize, kInfoHeaderBytes) > available)
    return false;
  DibLayout out{};
  out.headerSize = headerSize;
  if (headerSize == kCoreHeaderBytes) {
    uint16_t width = 0, height = 0, bitCount = 0;
    ReadLe16At(bytes, headerSize, 4, &width);
    ReadLe16At(bytes, headerSize, 6, &height);
    ReadLe16At(bytes, headerSize, 10, &bitCount);
    out.width = width;
    out.height = height;  // a WORD: Wine draws 0xFFFE as 65534 rows, bottom-up
    out.bitCount = bitCount;
    out.compression = BI_RGB;
    out.colorCount = ColorCountOf(0, bitCount);
    out.entryBytes = 3;
    out.tableOffset = headerSize;
  } else {
    const BITMAPINFOHEADER header = ReadDibHeader(block);
    out.width = header.biWidth;
    out.height = header.biHeight;
    out.bitCount = header.biBitCount;
    out.compression = header.biCompression;
    out.colorCount = DibColorCount(header);
    out.entryBytes = 4;
    out.tableOffset = headerSize;
    if (headerSize == kInfoHeaderBytes && header.biCompression == BI_BITFIELDS) out.tableOffset += kMaskBytes;
    if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) {
      out.rowsBytes = header.biSizeImage;
      out.rowsKnown = header.biSizeImage != 0;
      if (!out.rowsKnown) out.rowsFault = DibRowsFault::kRunLengthWithoutLength;
    }
  }
  out.tableEnd = out.tableOffset + uint64_t{out.entryBytes} * out.colorCount;
  out.tableReadEnd = out.tableOffset + uint64_t{out.entryBytes} * std::min<uint64_t>(out.colorCount, kLargestReadTable);
  const bool runLength = out.compression == BI_RLE8 || out.compression == BI_RLE4;
  if (!runLength && out.width >= 0 && out.bitCount != 0) {
    // stride < 2^47 and height <= 2^31: the product needs a guard, not more bits.
    const uint64_t stride = DibRowStride(out.width, out.bitCount);
    const int64_t signedHeight = out.height;
    const uint64_t rows = static_cast<uint64_t>(signedHeight < 0 ? -signedHeight : signedHeight);
    out.rowsBytes = rows != 0 && stride > kBeyondAnyBlock / rows ? kBeyondAnyBlock : stride * rows;
    out.rowsKnown = true;
  }
  if (out.width < 0 || out.bitCount == 0) {
    out.rowsKnown = false;
    out.rowsFault = out.width < 0 ? DibRowsFault::kNegativeWidth : DibRowsFault::kNoBitCount;
  }
  *layout = out;
  return true;
}

bool ReadDibSize(const void* block, uint64_t available, int32_t* width, int32_t* height) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  uint32_t headerSize = 0;
  if (!ReadLe32At(bytes, available, 0, &headerSize) || !IsDibHeaderForm(headerSize)) return false;
  if (headerSize == kCoreHeaderBytes) {
    uint16_t coreWidth = 0, coreHeight = 0;
    if (!ReadLe16At(bytes, available, 4, &coreWidth) || !ReadLe16At(bytes, available, 6, &coreHeight)) return false;
    *width = coreWidth;
    *height = coreHeight;
    return true;
  }
  uint32_t storedWidth = 0, storedHeight = 0;
  if (!ReadLe32At(bytes, available, 4, &storedWidth) || !ReadLe32At(bytes, available, 8, &storedHeight)) return false;
  *width = static_cast<int32_t>(storedWidth);
  *height = static_cast<int32_t>(storedHeight);
  return true;
}

bool ReadDibLayout(const void* block, DibLayout* layout) { return ReadDibLayout(block, kLongestHeaderBytes, layout); }

bool DibLayoutExtent(const DibLayout& layout, uint64_t rowsOffset, uint64_t* extent) {
  if (!layout.rowsKnown) return false;
  // rowsOffset and rowsBytes both stay below 2^62 + 2^34: the sum cannot wrap.
  *extent = std::max(layout.tableEnd, rowsOffset + layout.rowsBytes);
  return true;
}

bool PackedDibFits(const void* block, uint64_t blockSize) {
  DibLayout layout;
  uint64_t extent = 0;
  return ReadDibLayout(block, blockSize, &layout) && DibLayoutExtent(layout, layout.tableEnd, &extent) &&
         extent <= blockSize;
}

const uint8_t* DibBits(const BITMAPINFOHEADER* block) {
  DibLayout layout{};
  if (!ReadDibLayout(block, &layout)) layout.tableEnd = kInfoHeaderBytes;
  return reinterpret_cast<const uint8_t*>(block) + layout.tableEnd;
}

BITMAPINFOHEADER ReadDibHeader(const void* block) {
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  return header;
}

// The test DIB builder.
#include "dib_builder.h"

#include <cstring>

// Assembles a DIB in two byte vectors, one for the header with its colour table or masks and one
// for the pixels. The constructor fixes the stride and row count, and the row writers rely on them
// to place values. Rows and value counts are not range-checked, so callers must stay within the
// size they asked for. Data swaps the pixel buffer for one of its own length, so rows written
// earlier are lost.
DibBuilder::DibBuilder(int width, int height, int bitCount, DWORD compression)
    : info_(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 16, 0) {
  BITMAPINFOHEADER& h = header();
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = compression;
  // Rows are padded to whole 32-bit units: 9 pixels of 1 bit need 4 bytes, 9 pixels of 8 bits need
  // 12.
  stride_ = ((width * bitCount + 31) / 32) * 4;
  rows_ = height < 0 ? -height : height;
  // Zero filling matters, as StoredRow ORs small pixels into place.
  bits_.assign(static_cast<size_t>(stride_) * rows_ + 16, 0);
}

DibBuilder& DibBuilder::Colors(std::initializer_list<COLORREF> colors, bool fullTable) {
  RGBQUAD* table = reinterpret_cast<RGBQUAD*>(info_.data() + sizeof(BITMAPINFOHEADER));
  int i = 0;
  for (COLORREF color : colors) {
    table[i++] = RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
  }
  // A biClrUsed of 0 means the full table for the depth; entries not given stay black.
  header().biClrUsed = fullTable ? 0 : static_cast<DWORD>(colors.size());
  return *this;
}

DibBuilder& DibBuilder::Masks(DWORD red, DWORD green, DWORD blue) {
  const DWORD masks[3] = {red, green, blue};
  std::memcpy(info_.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
  return *this;
}

DibBuilder& DibBuilder::SizeImage(DWORD size) {
  header().biSizeImage = size;
  return *this;
}

DibBuilder& DibBuilder::StoredRow(int row, std::initializer_list<uint32_t> values) {
  return StoredRow(row, std::vector<uint32_t>(values));
}

DibBuilder& DibBuilder::StoredRow(int row, const std::vector<uint32_t>& values) {
  uint8_t* out = bits_.data() + static_cast<size_t>(row) * stride_;
  const int bitCount = header().biBitCount;
  int x = 0;
  for (uint32_t value : values) {
    if (bitCount < 8) {
      const int perByte = 8 / bitCount;
      // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
      const int shift = 8 - bitCount * (x % perByte + 1);
      out[x / perByte] = static_cast<uint8_t>(out[x / perByte] | ((value & ((1u << bitCount) - 1)) << shift));
    } else {
      const int bytes = bitCount / 8;
      // Low byte first: 0x112233 at 24 bits is stored as 33 22 11.
      for (int b = 0; b < bytes; ++b) out[x * bytes + b] = static_cast<uint8_t>(value >> (8 * b));
    }
    ++x;
  }
  return *this;
}

DibBuilder& DibBuilder::DisplayRow(int y, std::initializer_list<uint32_t> values) {
  return DisplayRow(y, std::vector<uint32_t>(values));
}

DibBuilder& DibBuilder::DisplayRow(int y, const std::vector<uint32_t>& values) {
  // A bottom-up picture stores its last row first, so with two rows y = 0 goes to stored row 1.
  return StoredRow(header().biHeight < 0 ? y : rows_ - 1 - y, values);
}

DibBuilder& DibBuilder::Data(const uint8_t* bytes, size_t count) {
  bits_.assign(bytes, bytes + count);
  header().biSizeImage = static_cast<DWORD>(count);
  return *this;
}

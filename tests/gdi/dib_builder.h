// Builds DIBs for tests: a BITMAPINFOHEADER, its colour table or masks, and pixel rows packed at any depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "qorvel32.h"

class DibBuilder {
 public:
  // height > 0: bottom-up; height < 0: top-down.
  DibBuilder(int width, int height, int bitCount, DWORD compression = BI_RGB);

  // The colour table, entry i = colors[i]; sets biClrUsed to its length unless fullTable.
  DibBuilder& Colors(std::initializer_list<COLORREF> colors, bool fullTable = false);
  DibBuilder& Masks(DWORD red, DWORD green, DWORD blue);
  DibBuilder& SizeImage(DWORD size);
  // Pixel values (indices, or raw 16/24/32-bit values) of one stored row (0 = first stored row).
  DibBuilder& StoredRow(int row, std::initializer_list<uint32_t> values);
  DibBuilder& StoredRow(int row, const std::vector<uint32_t>& values);
  // The pixel values of the row displayed at y (0 = top), whatever the orientation.
  DibBuilder& DisplayRow(int y, std::initializer_list<uint32_t> values);
  DibBuilder& DisplayRow(int y, const std::vector<uint32_t>& values);
  // Raw pixel data (run-length data); sets biSizeImage to its length.
  DibBuilder& Data(std::initializer_list<uint8_t> bytes) { return Data(bytes.begin(), bytes.size()); }
  DibBuilder& Data(const uint8_t* bytes, size_t count);

  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(info_.data()); }
  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(info_.data()); }
  const void* bits() const { return bits_.data(); }
  int stride() const { return stride_; }

 private:
  BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info_.data()); }
  std::vector<uint8_t> info_;
  std::vector<uint8_t> bits_;
  int stride_;
  int rows_;
};

// The 32-bit value of a colour as a DIB stores it (0x00RRGGBB).
inline uint32_t Raw(COLORREF color) {
  return (uint32_t{GetRValue(color)} << 16) | (uint32_t{GetGValue(color)} << 8) | GetBValue(color);
}

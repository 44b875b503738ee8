// A 32-bit DIB section in a memory DC for the BMP fuzzers to draw into, so that the drawing calls decode the
// pixels too.
#pragma once

#include <cstdint>
#include <cstring>

#include "qorvel32.h"

class BmpFuzzCanvas {
 public:
  static constexpr int kSize = 48;

  BmpFuzzCanvas() {
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<uint8_t*>(bits);
    previous_ = SelectObject(dc_, bitmap_);
    if (pixels_ != nullptr) std::memset(pixels_, 0x5A, kSize * kSize * 4);
  }
  ~BmpFuzzCanvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  BmpFuzzCanvas(const BmpFuzzCanvas&) = delete;
  BmpFuzzCanvas& operator=(const BmpFuzzCanvas&) = delete;

  HDC dc() const { return dc_; }
  bool SameAs(const BmpFuzzCanvas& other) const {
    GdiFlush();
    return pixels_ != nullptr && other.pixels_ != nullptr &&
           std::memcmp(pixels_, other.pixels_, kSize * kSize * 4) == 0;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  uint8_t* pixels_ = nullptr;
};

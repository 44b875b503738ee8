// A DIB section selected into a memory DC of its own: the drawing target of the tests, the fuzzers and the
// benchmarks. Header-only and free of the test framework, so every one of them can use it.
#pragma once

#include <cstring>

#include "qorvel32.h"

class DibSectionDc {
 public:
  // A DIB section as the description says.
  explicit DibSectionDc(const BITMAPINFO* info) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
  }
  // A width x height section of 32 bits per pixel, stored top-down.
  DibSectionDc(int width, int height) : DibSectionDc(TopDown32(width, height).info()) {}
  ~DibSectionDc() {
    if (previous_ != nullptr) SelectObject(dc_, previous_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  DibSectionDc(const DibSectionDc&) = delete;
  DibSectionDc& operator=(const DibSectionDc&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // The section's pixels (null when it could not be made); GdiFlush before reading what GDI drew.
  void* bits() const { return bits_; }

 private:
  struct Header32 {
    BITMAPINFO value;
    const BITMAPINFO* info() const { return &value; }
  };
  static Header32 TopDown32(int width, int height) {
    Header32 header;
    std::memset(&header.value, 0, sizeof header.value);
    header.value.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.value.bmiHeader.biWidth = width;
    header.value.bmiHeader.biHeight = -height;
    header.value.bmiHeader.biPlanes = 1;
    header.value.bmiHeader.biBitCount = 32;
    header.value.bmiHeader.biCompression = BI_RGB;
    return header;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

// The header of a 32-bit DIB that the platform tests create sections and draw from.
#pragma once

#include <cstring>

#include "qorvel_win32.h"

// height > 0: bottom-up; height < 0: top-down.
inline BITMAPINFO Header32(int width, int height) {
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// QGIF_DrawFile and QGIF_GetFileInfo: the first image of a GIF file drawn unscaled, and its logical screen size.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dib/gdi_surface.h"
#include "gif/gif_dib.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"

extern "C" int WINAPI QGIF_DrawFile(HDC hdc, LPCSTR path, int x, int y) {
  uint8_t* rows = LoadGifDib(path);
  if (!rows) return 0;
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = LastGifImage.width;
  info.bmiHeader.biHeight = LastGifImage.height;  // positive: the rows are stored bottom row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // The drawing's own result is not looked at: success means the picture was read.
  StretchDIBits(hdc, x, y, LastGifImage.width, LastGifImage.height, 0, 0, LastGifImage.width, LastGifImage.height,
                rows, &info, DIB_RGB_COLORS, SRCCOPY);
  free(rows);
  return 1;
}

extern "C" int WINAPI QGIF_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut) {
  if (widthOut) *widthOut = 0;
  if (heightOut) *heightOut = 0;
  if (!path || !widthOut || !heightOut) return 0;
  FILE* file = fopen(path, "rb");
  if (!file) return 0;
  uint8_t start[16];
  const bool read = fread(start, 1, sizeof start, file) == sizeof start;
  fclose(file);
  // Only GIF files are measured: the logical screen's width and height follow the 6-byte header.
  if (!read || !IsGifHeader(start)) return 0;
  *widthOut = start[6] | start[7] << 8;
  *heightOut = start[8] | start[9] << 8;
  return 1;
}

// QGIF_DrawFile and QGIF_GetFileInfo: the first image of a GIF file drawn unscaled, and its logical screen size.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file/regular_file.h"
#include "gif/gif_dib.h"
#include "gif/gif_header.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"
#include "qorvel32.h"

// Each call decodes in a block it has to itself, given back before it returns, so calls on many threads run at
// once; only the global colour table carries over, taken and given back under its own short lock, and one block
// of screen size at most is kept for the next call.
extern "C" int WINAPI QGIF_DrawFile(HDC hdc, LPCSTR path, int x, int y) {
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) return 0;
  GifStream stream;
  GifImageSize size{};
  uint8_t* rows = OpenGifFileStream(&stream, file) ? DecodeGifDibRowsFrom(&stream, kGifRasterLimit, &size) : nullptr;
  std::fclose(file);
  if (!rows) return 0;
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.width;
  info.bmiHeader.biHeight = size.height;  // positive: the rows are stored bottom row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // The drawing's own result is not looked at: success means the picture was read.
  StretchDIBits(hdc, x, y, size.width, size.height, 0, 0, size.width, size.height, rows, &info, DIB_RGB_COLORS,
                SRCCOPY);
  ReleaseGifDibRows(rows);
  return 1;
}

extern "C" int WINAPI QGIF_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut) {
  if (widthOut) *widthOut = 0;
  if (heightOut) *heightOut = 0;
  if (!path || !widthOut || !heightOut) return 0;
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) return 0;
  uint8_t start[kGifInfoReadBytes];
  const size_t read = fread(start, 1, sizeof start, file);
  std::fclose(file);
  // Only GIF files are measured: the logical screen's width and height follow the 6-byte header.
  if (JudgeGifInfo(start, read) != GifInfoRefusal::kNone) return 0;
  const GifScreen screen = ReadGifScreen(start + 6);
  *widthOut = screen.width;
  *heightOut = screen.height;
  return 1;
}

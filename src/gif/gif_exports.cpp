// QGIF_DrawFile and QGIF_GetFileInfo: the first image of a GIF file drawn unscaled, and its logical screen size.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "dib/byte_cursor.h"
#include "file/regular_file.h"
#include "gif/gif_dib.h"
#include "gif/gif_reader.h"
#include "gif/gif_state.h"
#include "qorvel32.h"

namespace {

// Under GifRoadLock: the DIB rows are made in the kept block and drawn from it.
int DrawGifFileLocked(HDC hdc, std::FILE* file, int x, int y) {
  GifStream stream;
  OpenGifFileStream(&stream, file);
  const uint8_t* rows = DecodeGifDibRowsFrom(&stream, kGifRasterLimit);
  if (!rows) {
    TrimGifDrawBlock();
    return 0;
  }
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
  TrimGifDrawBlock();
  return 1;
}

}  // namespace

// The module-wide records are the host's to serialise, but two threads drawing at once are safe all the same:
// they take turns, and the colour table carries over in the order they ran. The file is opened before the turn
// is taken, so that a name that cannot be opened at once holds up no other thread's drawing.
extern "C" int WINAPI QGIF_DrawFile(HDC hdc, LPCSTR path, int x, int y) {
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) return 0;
  int result = 0;
  try {
    std::lock_guard<std::mutex> lock(GifRoadLock);
    result = DrawGifFileLocked(hdc, file, x, y);
  } catch (const std::system_error&) {
    result = 0;  // the lock could not be taken
  }
  std::fclose(file);
  return result;
}

extern "C" int WINAPI QGIF_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut) {
  if (widthOut) *widthOut = 0;
  if (heightOut) *heightOut = 0;
  if (!path || !widthOut || !heightOut) return 0;
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) return 0;
  uint8_t start[16];
  const bool read = fread(start, 1, sizeof start, file) == sizeof start;
  std::fclose(file);
  // Only GIF files are measured: the logical screen's width and height follow the 6-byte header.
  if (!read || !IsGifHeader(start)) return 0;
  uint16_t width = 0, height = 0;
  ReadLe16At(start, sizeof start, 6, &width);
  ReadLe16At(start, sizeof start, 8, &height);
  *widthOut = width;
  *heightOut = height;
  return 1;
}

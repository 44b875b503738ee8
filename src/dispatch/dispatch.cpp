// QDIB_DrawFile and QDIB_GetFileInfo: the BMP or the GIF export, chosen by the last four bytes of the file name
// alone; the file itself is opened only by the export chosen.
#include <cstdint>
#include <cstring>

#include "qorvel32.h"

namespace {

enum class FileKind { Other, Bmp, Gif };

// Only the capitals A to Z fold, whatever the locale or code page, so no byte of a multi-byte name ever does.
uint8_t FoldCapital(uint8_t byte) { return byte >= 0x41 && byte <= 0x5A ? static_cast<uint8_t>(byte + 0x20) : byte; }

bool TailIs(const uint8_t* tail, const char* extension) {
  for (int i = 0; i < 4; ++i) {
    if (FoldCapital(tail[i]) != static_cast<uint8_t>(extension[i])) return false;
  }
  return true;
}

// A name of four bytes or fewer is nothing but an extension, and names no file.
FileKind FileKindOf(LPCSTR path) {
  if (path == nullptr) return FileKind::Other;
  const size_t length = std::strlen(path);
  if (length <= 4) return FileKind::Other;
  const auto* tail = reinterpret_cast<const uint8_t*>(path) + length - 4;
  if (TailIs(tail, ".bmp")) return FileKind::Bmp;
  if (TailIs(tail, ".gif")) return FileKind::Gif;
  return FileKind::Other;
}

}  // namespace

// The cell grid reaches the BMP export; a GIF file is always drawn whole.
extern "C" int WINAPI QDIB_DrawFile(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows, int row) {
  switch (FileKindOf(path)) {
    case FileKind::Bmp:
      return QBMP_DrawFile(hdc, path, x, y, columns, column, rows, row);
    case FileKind::Gif:
      return QGIF_DrawFile(hdc, path, x, y);
    case FileKind::Other:
      break;
  }
  return 0;
}

extern "C" int WINAPI QDIB_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut) {
  switch (FileKindOf(path)) {
    case FileKind::Bmp:
      return QBMP_GetFileInfo(path, widthOut, heightOut);
    case FileKind::Gif:
      return QGIF_GetFileInfo(path, widthOut, heightOut);
    case FileKind::Other:
      break;
  }
  return 0;
}

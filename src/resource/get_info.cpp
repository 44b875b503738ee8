// QDIB_GetInfo: a resource picture's stored size and, for screens of 256 colours or fewer, a palette made from
// its colour table that passes to the caller.
#include <cstring>

#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

namespace {

// A palette of the picture's colour-table entries; null when no LOGPALETTE could be allocated.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* dib) {
  const uint32_t count = DibColorCount(ReadDibHeader(dib));
  const SIZE_T bytes = offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * static_cast<SIZE_T>(count);
  HLOCAL memory = LocalAlloc(LMEM_ZEROINIT, bytes);
  if (memory == nullptr) return nullptr;
  auto* palette = static_cast<LOGPALETTE*>(static_cast<void*>(memory));
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  const auto* table = reinterpret_cast<const uint8_t*>(dib) + sizeof(BITMAPINFOHEADER);
  PALETTEENTRY* entries = palette->palPalEntry;
  for (uint32_t i = 0; i < count; ++i) {
    RGBQUAD quad;
    std::memcpy(&quad, table + 4 * static_cast<size_t>(i), sizeof quad);
    entries[i] = PALETTEENTRY{quad.rgbRed, quad.rgbGreen, quad.rgbBlue, 0};
  }
  HPALETTE result = CreatePalette(palette);
  LocalFree(memory);
  return result;
}

}  // namespace

extern "C" int WINAPI QDIB_GetInfo(HINSTANCE module, UINT resourceId, int* widthOut, int* heightOut,
                                   HPALETTE* paletteOut) {
  // Like the file exports, refuse out-parameters that cannot be written instead of writing through null.
  if (widthOut == nullptr || heightOut == nullptr || paletteOut == nullptr) return 0;
  BitmapResource resource;
  if (!LockBitmapResource(module, resourceId, &resource)) return 0;
  const BITMAPINFOHEADER header = ReadDibHeader(resource.dib);
  *widthOut = header.biWidth;
  *heightOut = header.biHeight;
  *paletteOut = nullptr;
  HDC screen = GetDC(nullptr);
  if (GetDeviceCaps(screen, BITSPIXEL) <= 8) *paletteOut = CreateDibPalette(resource.dib);
  ReleaseDC(nullptr, screen);
  UnlockBitmapResource(resource);
  return 1;
}

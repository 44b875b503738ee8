// QDIB_GetInfo: a resource picture's stored size and, for screens of 256 colours or fewer, a palette made from
// its colour table that passes to the caller.
#include <cstddef>

#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

namespace {

// A palette of the picture's colour-table entries, read where GDI reads them: behind the header and any masks,
// 3 bytes an entry behind a 12-byte header. Null when no LOGPALETTE could be allocated.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* dib, const DibLayout& layout) {
  const uint32_t count = layout.colorCount;
  const SIZE_T bytes = offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * static_cast<SIZE_T>(count);
  HLOCAL memory = LocalAlloc(LMEM_ZEROINIT, bytes);
  if (memory == nullptr) return nullptr;
  auto* palette = static_cast<LOGPALETTE*>(static_cast<void*>(memory));
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  const uint8_t* table = reinterpret_cast<const uint8_t*>(dib) + layout.tableOffset;
  PALETTEENTRY* entries = palette->palPalEntry;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* entry = table + layout.entryBytes * static_cast<size_t>(i);  // blue, green, red
    entries[i] = PALETTEENTRY{entry[2], entry[1], entry[0], 0};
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
  DibLayout layout;
  ReadDibLayout(resource.dib, &layout);  // the lookup took it
  *widthOut = layout.width;
  *heightOut = layout.height;
  *paletteOut = nullptr;
  HDC screen = GetDC(nullptr);
  if (GetDeviceCaps(screen, BITSPIXEL) <= 8) *paletteOut = CreateDibPalette(resource.dib, layout);
  ReleaseDC(nullptr, screen);
  UnlockBitmapResource(resource);
  return 1;
}

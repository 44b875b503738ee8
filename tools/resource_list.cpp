// Finding a module's bitmap resources. The platform layer has no EnumResourceNames, and the exports take
// numbers only (their low 16 bits), so every number is asked for: the lookup is a walk of a small directory.
#include "resource_list.h"

#include "picture_files.h"
#include "qorvel32.h"

bool ListBitmapResources(const std::string& path, std::vector<BitmapResource>* bitmaps) {
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return false;
  for (UINT id = 1; id <= 0xFFFF; ++id) {  // 0 would be a null name
    if (FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP) == nullptr) continue;
    BitmapResource bitmap;
    bitmap.id = static_cast<int>(id);
    HPALETTE palette = nullptr;
    bitmap.measured = QDIB_GetInfo(module, id, &bitmap.width, &bitmap.height, &palette) != 0;
    if (palette != nullptr) DeleteObject(palette);
    ResourceHeader header;
    if (bitmap.measured && ReadResourceHeader(module, id, &header)) {
      bitmap.bitCount = header.bitCount;
      bitmap.colourCount = header.colourCount;
    }
    bitmaps->push_back(bitmap);
  }
  FreeLibrary(module);
  return true;
}

// The shared resource lookup; the layout check keeps a malformed resource from being read past its end.
#include "resource/lock_bitmap_resource.h"

#include "dib/packed_dib.h"

bool LockBitmapResource(HINSTANCE module, UINT resourceId, BitmapResource* resource) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId & 0xFFFF), RT_BITMAP);
  if (found == nullptr) return false;
  HGLOBAL handle = LoadResource(module, found);
  if (handle == nullptr) return false;
  const void* data = LockResource(handle);
  const DWORD size = SizeofResource(module, found);
  if (data == nullptr || !PackedDibFits(data, size)) {
    FreeResource(handle);
    return false;
  }
  resource->handle = handle;
  resource->dib = static_cast<const BITMAPINFOHEADER*>(data);
  return true;
}

void UnlockBitmapResource(const BitmapResource& resource) { FreeResource(resource.handle); }

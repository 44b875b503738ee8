// Finding, loading and locking an RT_BITMAP resource of a module: the lookup every resource export starts with.
#pragma once

#include "qorvel32.h"

struct BitmapResource {
  HGLOBAL handle;                // released with FreeResource as the export's last step
  const BITMAPINFOHEADER* dib;   // the packed DIB (its header of any form ReadDibLayout takes), readable until then
};

// Looks up resource number resourceId & 0xFFFF of type RT_BITMAP. False when it is missing, cannot be loaded or
// locked, or is malformed (a biSize that is no header form, or a header that places the colour table or the
// pixel rows beyond the resource's size); then nothing is held.
bool LockBitmapResource(HINSTANCE module, UINT resourceId, BitmapResource* resource);

// Releases what LockBitmapResource acquired.
void UnlockBitmapResource(const BitmapResource& resource);

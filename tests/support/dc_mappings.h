// Setting up a DC's coordinate mapping in one call, for tests that draw under mappings.
#pragma once

#include "qorvel32.h"

// MM_ANISOTROPIC with the given window and viewport extents.
inline void Anisotropic(HDC dc, int windowX, int windowY, int viewportX, int viewportY) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, windowX, windowY, nullptr);
  SetViewportExtEx(dc, viewportX, viewportY, nullptr);
}

// GM_ADVANCED with the given world transform.
inline void World(HDC dc, XFORM transform) {
  SetGraphicsMode(dc, GM_ADVANCED);
  SetWorldTransform(dc, &transform);
}

// Helpers of the kernel tests: the Win32 declarations on either system, the whole-file helpers, and the fixture
// pictures by resource number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "qorvel_win32.h"
#endif

// The BITMAP resources of the fixture DLLs (tests/fixtures/fixtures.rc) and the BMP files they were made from,
// which the build copies to fixtures/ in the working directory.
struct FixturePicture {
  UINT id;
  const char* bmpPath;
};
extern const FixturePicture kFixturePictures[24];

constexpr const char* kFixtureDlls[] = {"fixtures-pe32.dll", "fixtures-pe64.dll"};

// Helpers of the kernel tests: the Win32 declarations on either system, whole-file reads and writes, scratch
// files, and the fixture pictures by resource number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "qorvel_win32.h"
#endif

// The bytes of a file, or nothing when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);

// A file in the working directory that lives as long as the object.
class ScratchFile {
 public:
  ScratchFile(const std::string& name, const std::vector<uint8_t>& bytes);
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// The BITMAP resources of the fixture DLLs (tests/fixtures/fixtures.rc) and the BMP files they were made from,
// which the build copies to fixtures/ in the working directory.
struct FixturePicture {
  UINT id;
  const char* bmpPath;
};
extern const FixturePicture kFixturePictures[24];

constexpr const char* kFixtureDlls[] = {"fixtures-pe32.dll", "fixtures-pe64.dll"};

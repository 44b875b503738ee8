// What qorvel reads of pictures itself.
#include "picture_files.h"

#include "bmp/bmp_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

uint32_t Le(const unsigned char* p, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// Colour-table entries by the library's rule: biClrUsed, else 2 to the bit count up to 8 bits, else none.
unsigned long long ColourCount(uint32_t clrUsed, uint32_t bitCount) {
  if (clrUsed != 0) return clrUsed;
  return bitCount <= 8 ? 1ull << bitCount : 0;
}

}  // namespace

bool CheckReadable(const std::string& path, std::string* reason) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *reason = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  // Opening a folder may succeed; reading it does not.
  const bool failed = std::fgetc(file) == EOF && std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (failed) *reason = "cannot read " + path + ": " + std::strerror(error);
  return !failed;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<unsigned char>* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  bytes->clear();
  unsigned char block[65536];
  size_t got = 0;
  bool fits = true;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
    if (bytes->size() + got > maxBytes) {
      fits = false;
      break;
    }
    bytes->insert(bytes->end(), block, block + got);
  }
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  std::fclose(file);
  if (!fits) errno = EFBIG;
  if (failed) errno = error;
  return fits && !failed;
}

unsigned long long BmpMemoryImageExtent(const std::vector<unsigned char>& image) {
  // By the library's own layout: as far as bfSize where it covers the headers, as the header describes otherwise.
  // An image it refuses is read no further than its header.
  if (image.size() < 26) return 26;
  BmpPictureLayout layout;
  if (!LayOutBmpImage(image.data(), image.size(), &layout)) return std::min<unsigned long long>(image.size(), 14 + 40);
  return BmpLayoutReach(layout);
}

bool ReadResourceHeader(HMODULE module, UINT resourceId, ResourceHeader* header) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId & 0xFFFF), RT_BITMAP);
  if (found == nullptr || SizeofResource(module, found) < 40) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const unsigned char* bytes = loaded != nullptr ? static_cast<const unsigned char*>(LockResource(loaded)) : nullptr;
  if (bytes != nullptr) {
    header->bitCount = static_cast<int>(Le(bytes + 14, 2));
    const unsigned long long colours = ColourCount(Le(bytes + 32, 4), Le(bytes + 14, 2));
    header->colourCount = colours > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(colours);
  }
  if (loaded != nullptr) FreeResource(loaded);
  return bytes != nullptr;
}

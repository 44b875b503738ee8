// What qorvel reads of pictures itself.
#include "picture_files.h"

#include "bmp/bmp_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "file/regular_file.h"

namespace {

std::string KindOfFile(unsigned mode) {
#ifdef S_ISFIFO
  if (S_ISFIFO(mode)) return "a FIFO";
#endif
  if (S_ISCHR(mode)) return "a device";
#ifdef S_ISBLK
  if (S_ISBLK(mode)) return "a device";
#endif
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "a socket";
#endif
  return "no regular file";
}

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

std::FILE* OpenPictureFile(const std::string& path, std::string* reason) {
  std::FILE* file = OpenRegularFileStream(path.c_str());
  if (file != nullptr) return file;
  const int error = errno;
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    *reason = "cannot open " + path + ": " + std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    *reason = "cannot read " + path + ": " + std::strerror(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    *reason = "cannot read " + path + ": it is " + KindOfFile(status.st_mode) +
              ", and pictures are read from regular files only (- reads standard input)";
  } else {
    *reason = "cannot open " + path + ": " + std::strerror(error != 0 ? error : EACCES);
  }
  return nullptr;
}

bool CheckReadable(const std::string& path, std::string* reason) {
  std::FILE* file = OpenPictureFile(path, reason);
  if (file != nullptr) std::fclose(file);
  return file != nullptr;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* reason) {
  std::FILE* file = OpenPictureFile(path, reason);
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
  if (!fits) *reason = path + " is larger than the " + std::to_string(maxBytes >> 20) + " MB the command reads";
  if (failed) *reason = "cannot read " + path + ": " + std::strerror(error);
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

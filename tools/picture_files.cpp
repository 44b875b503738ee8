// What qorvel reads of pictures itself.
#include "picture_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "byte_window.h"
#include "dib/packed_dib.h"
#include "file/regular_file.h"

namespace {

// Expects a mode already known to be neither a directory nor a regular file. The guarded tests are
// compiled only where the platform's headers define the macro, and a kind with no test falls
// through to the last line.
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

}  // namespace

// The open comes first and stat runs only after it fails, to choose the wording of the reason, so
// a file that opens costs no extra lookup.
std::FILE* OpenPictureFile(const std::string& path, std::string* reason) {
  std::FILE* file = OpenRegularFileStream(path.c_str());
  if (file != nullptr) return file;
  // Kept before stat, which may overwrite errno; if it is 0, the last branch reports EACCES
  // instead.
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

bool ReadMemoryImage(const std::string& path, uint64_t maxBytes, MemoryImage* image, std::string* reason) {
  std::FILE* file = OpenPictureFile(path, reason);
  if (file == nullptr) return false;
  uint64_t length = 0;
  bool read = FileLength(file, &length);
  ByteWindow window = WindowOver(file, length);
  if (read) {
    const std::vector<unsigned char> start = ReadRange(&window, 0, kBmpStartBytes);
    // A file shorter than kBmpStartBytes is no read failure: only fewer bytes than the smaller of
    // the two lengths is.
    read = start.size() == std::min(length, kBmpStartBytes);
    image->layout = ReadBmpLayout(start.data(), start.size(), length, BmpRoad::kMemory);
  }
  // Taken before fclose can change it. A short read may leave 0, which is reported as EIO.
  const int error = errno;
  // True after a failed read as well, so that only one of the two reasons below is written. The
  // limit is checked before the second read, so no image over maxBytes is loaded; a layout with
  // beyondImage set passes with bytes left unfilled.
  const bool fits = !read || image->layout.beyondImage || image->layout.reach <= maxBytes;
  if (read && fits && !image->layout.beyondImage) {
    image->bytes = ReadRange(&window, 0, image->layout.reach);
    read = image->bytes.size() == image->layout.reach;
  }
  std::fclose(file);
  if (!read) *reason = "cannot read " + path + ": " + std::strerror(error != 0 ? error : EIO);
  if (!fits) *reason = path + " is larger than the " + std::to_string(maxBytes >> 20) + " MB the command reads";
  return read && fits;
}

// A null or zero from one step skips the later ones, and header is written only when the layout
// was read.
bool ReadResourceHeader(HMODULE module, UINT resourceId, ResourceHeader* header) {
  // The mask keeps the low 16 bits, so 65537 looks up resource 1.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId & 0xFFFF), RT_BITMAP);
  const DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
  HGLOBAL loaded = size != 0 ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  // Depth and colour count by the library's own reading of a packed DIB.
  DibLayout layout{};
  const bool read = bytes != nullptr && ReadDibLayout(bytes, size, &layout);
  if (read) {
    header->bitCount = layout.bitCount;
    // Capped before the cast, since a count above 0x7FFFFFFF does not fit an int.
    header->colourCount = layout.colorCount > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(layout.colorCount);
  }
  // Released only now, because ReadDibLayout reads through the pointer into it.
  if (loaded != nullptr) FreeResource(loaded);
  return read;
}

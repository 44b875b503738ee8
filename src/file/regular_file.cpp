// Regular files only, on either system: Windows names its kinds of file with GetFileType, POSIX with the mode of
// the open descriptor, which is asked for without waiting, since opening a FIFO for reading waits for a writer.
#include "file/regular_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

bool IsDiskFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

#ifdef _WIN32

// Devices and pipes open at once on Windows; it is their reads that wait.
std::FILE* OpenRegularFileStream(const char* path) {
  if (path == nullptr) return nullptr;
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return nullptr;
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  if (file == INVALID_HANDLE_VALUE || !IsDiskFile(file)) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

#else

std::FILE* OpenRegularFileStream(const char* path) {
  if (path == nullptr) return nullptr;
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat info {};
  const int status = fcntl(descriptor, F_GETFL);
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || status == -1 ||
      fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) == -1) {
    close(descriptor);
    return nullptr;
  }
  std::FILE* stream = fdopen(descriptor, "rb");
  if (stream == nullptr) close(descriptor);
  return stream;
}

#endif

// Temporary files that never take the place of an existing one.
#include "new_file.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>

#include <cstdlib>
#endif

std::FILE* CreateNewFile(const std::string& stem, const std::string& suffix, std::string* path) {
#ifdef _WIN32
  // Windows has no mkstemps: names are tried in turn, each created only if it is not there yet.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        stem + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + suffix;
    const int fd = _open(name.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
      if (errno != EEXIST) return nullptr;
      continue;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
      const int error = errno;
      _close(fd);
      DeleteFileA(name.c_str());
      errno = error;
      return nullptr;
    }
    *path = name;
    return file;
  }
  return nullptr;
#else
  std::string name = stem + "XXXXXX" + suffix;
  const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    unlink(name.c_str());
    errno = error;
    return nullptr;
  }
  *path = name;
  return file;
#endif
}

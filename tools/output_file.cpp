// Writing the command's output files without harming what was there before.
#include "output_file.h"

#include "new_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace {

std::string CannotWrite(const std::string& path, int error) {
  return "cannot write " + path + (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

#ifdef _WIN32

bool OpenTemporary(OutputFile* out, int* error) {
  // Beside the target, so that the rename stays on one volume.
  out->stream = CreateNewFile(out->target + ".qorvel-", ".tmp", &out->temporary);
  if (out->stream == nullptr) *error = errno;
  return out->stream != nullptr;
}

// What an existing name finally refers to, a link followed, and whether it is a file on a disk (else a device,
// written in place).
void ResolveTarget(const std::string& path, std::string* target, bool* inPlace) {
  *target = path;
  *inPlace = false;
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  *inPlace = GetFileType(file) != FILE_TYPE_DISK;
  char final[4 * MAX_PATH];
  const DWORD length = GetFinalPathNameByHandleA(file, final, sizeof final, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(file);
  if (length > 0 && length < sizeof final) *target = final;
}

bool Replace(const OutputFile& out) {
  return MoveFileExA(out.temporary.c_str(), out.target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void RemoveTemporary(const OutputFile& out) { DeleteFileA(out.temporary.c_str()); }

#else

bool OpenTemporary(OutputFile* out, int* error) {
  const size_t slash = out->target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : out->target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? out->target : out->target.substr(slash + 1);
  out->stream = CreateNewFile(folder + "." + base + ".qorvel-", "", &out->temporary);
  if (out->stream == nullptr) {
    *error = errno;
    return false;
  }
  // A new temporary file is private; the output gets the mode it had, or what a new file would get.
  struct stat existing;
  mode_t mode = 0;
  if (stat(out->target.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fileno(out->stream), mode);
  return true;
}

// A symbolic link is followed to the file it names, which is what gets replaced.
std::string ResolveLink(const std::string& path) {
  struct stat link;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool WritesInPlace(const std::string& target) {
  struct stat status;
  if (lstat(target.c_str(), &status) != 0) return false;
  // A device or pipe, or a link whose target is missing, is written as it stands.
  return !S_ISREG(status.st_mode);
}

bool Replace(const OutputFile& out) { return std::rename(out.temporary.c_str(), out.target.c_str()) == 0; }

void RemoveTemporary(const OutputFile& out) { unlink(out.temporary.c_str()); }

#endif

}  // namespace

bool OpenOutput(const std::string& path, OutputFile* out, std::string* reason) {
  out->path = path;
#ifdef _WIN32
  bool inPlace = false;
  ResolveTarget(path, &out->target, &inPlace);
#else
  out->target = ResolveLink(path);
  const bool inPlace = WritesInPlace(out->target);
#endif
  int error = 0;
  if (inPlace) {
    out->stream = std::fopen(out->target.c_str(), "wb");
    error = errno;
  } else {
    OpenTemporary(out, &error);
  }
  if (out->stream == nullptr) {
    *reason = CannotWrite(path, error);
    return false;
  }
  return true;
}

bool CloseOutput(OutputFile* out, bool written, int writeError, std::string* reason) {
  errno = 0;
  const bool flushed = std::fflush(out->stream) == 0 && !std::ferror(out->stream);
  int error = writeError != 0 ? writeError : flushed ? 0 : errno;
  const bool closed = std::fclose(out->stream) == 0;
  if (closed == false && error == 0) error = errno;
  out->stream = nullptr;
  written = written && flushed && closed;
  if (written && !out->temporary.empty() && !Replace(*out)) {
#ifdef _WIN32
    error = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : 0;
#else
    error = errno;
#endif
    written = false;
  }
  if (!written) {
    if (!out->temporary.empty()) RemoveTemporary(*out);
    *reason = CannotWrite(out->path, error);
  }
  return written;
}

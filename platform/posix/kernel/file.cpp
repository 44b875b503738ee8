// Files through handles over POSIX descriptors: CreateFileA, ReadFile, GetFileSize, SetFilePointer, CloseHandle and
// the 16-bit-compatible _lopen, _lread, _hread, _llseek and _lclose, which share them as Windows does (an HFILE is
// a file handle as a number).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "diagnostics.h"
#include "kernel/handles.h"
#include "qorvel_win32.h"

namespace {

constexpr DWORD kOpenAlways = 4;
constexpr DWORD kTruncateExisting = 5;

// Closed when the last call using it returns, so that a descriptor is never reused under a read on another thread.
struct OpenFile {
  int fd = -1;
  bool canRead = false;

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) close(fd);
  }
};

// Opens a path as a file handle; null on failure. Directories are refused, as CreateFileA refuses them without
// FILE_FLAG_BACKUP_SEMANTICS. A name is taken as Linux spells it: a backslash is a character of the name, as it
// is to every other road that opens files here. The open never waits: a FIFO without a writer or a device would
// block it forever, where Windows opens pipes and devices at once; reads then wait as they do there.
HANDLE OpenHandle(const char* path, int flags, bool canRead) {
  std::shared_ptr<OpenFile> file = qp::NewObject<OpenFile>();
  if (!file) return nullptr;
  file->fd = open(path, flags | O_CLOEXEC | O_NONBLOCK, 0666);
  file->canRead = canRead;
  struct stat info {};
  if (file->fd < 0 || fstat(file->fd, &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
  const int status = fcntl(file->fd, F_GETFL);
  if (status == -1 || fcntl(file->fd, F_SETFL, status & ~O_NONBLOCK) == -1) return nullptr;
  if (!qp::DiagAcquire(QDIAG_FILE)) return nullptr;
  HANDLE handle = qp::HandleNew(qp::HandleKind::File, file);
  if (handle == nullptr) qp::DiagRelease(QDIAG_FILE);
  return handle;
}

std::shared_ptr<OpenFile> FileOf(HANDLE handle) { return qp::HandleGet<OpenFile>(handle, qp::HandleKind::File); }

HANDLE HandleOfHfile(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)); }

// Reads until count bytes arrived or the file ended; false on a read error.
bool ReadFully(int fd, uint8_t* buffer, DWORD count, DWORD* done) {
  *done = 0;
  while (*done < count) {
    ssize_t got = read(fd, buffer + *done, count - *done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    *done += static_cast<DWORD>(got);
  }
  return true;
}

}  // namespace

// Each entry point ends in a catch-all that answers with its failure result: whatever its work throws (memory
// running out inside a container) never reaches a caller, which may be written in C.
extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD attributes, HANDLE templateFile) try {
  // Sharing, security and attributes have no POSIX meaning for reading; the template is ignored as it is for an
  // existing file.
  (void)share;
  (void)security;
  (void)attributes;
  (void)templateFile;
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  bool canRead = (access & GENERIC_READ) != 0;
  bool canWrite = (access & GENERIC_WRITE) != 0;
  int flags = canWrite ? (canRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case OPEN_EXISTING: break;
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kTruncateExisting: flags |= O_TRUNC; break;
    default: return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = OpenHandle(path, flags, canRead);
  return handle != nullptr ? handle : INVALID_HANDLE_VALUE;
} catch (...) {
  return INVALID_HANDLE_VALUE;
}

// An OVERLAPPED structure on this synchronous handle gives the file position to read from, as on Windows.
BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD countRead, LPOVERLAPPED overlapped) try {
  if (countRead != nullptr) *countRead = 0;
  std::shared_ptr<OpenFile> file = FileOf(handle);
  if (file == nullptr || !file->canRead) return FALSE;
  if (overlapped != nullptr) {
    off_t position = static_cast<off_t>((uint64_t{overlapped->OffsetHigh} << 32) | overlapped->Offset);
    if (position < 0 || lseek(file->fd, position, SEEK_SET) < 0) return FALSE;
  }
  if (count == 0) return TRUE;
  if (buffer == nullptr) return FALSE;  // Windows reports the bad buffer rather than reading into it
  DWORD done = 0;
  if (!ReadFully(file->fd, static_cast<uint8_t*>(buffer), count, &done)) return FALSE;
  if (countRead != nullptr) *countRead = done;
  if (overlapped != nullptr) overlapped->InternalHigh = done;
  return TRUE;
} catch (...) {
  return FALSE;
}

// What a handle reads from, in Windows' terms: regular files are disks, terminals and other character devices
// are characters, FIFOs and sockets are pipes. A block device is none of them here, so that the roads that ask
// this refuse the same names as those that ask the C library for a regular file.
DWORD WINAPI GetFileType(HANDLE handle) try {
  std::shared_ptr<OpenFile> file = FileOf(handle);
  struct stat info {};
  if (file == nullptr || fstat(file->fd, &info) != 0) return FILE_TYPE_UNKNOWN;
  if (S_ISREG(info.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
} catch (...) {
  return FILE_TYPE_UNKNOWN;
}

BOOL WINAPI CloseHandle(HANDLE handle) try {
  if (qp::HandleRelease(handle, qp::HandleKind::File) == nullptr) return FALSE;
  qp::DiagRelease(QDIAG_FILE);
  return TRUE;
} catch (...) {
  return FALSE;
}

// The low two bits of the mode choose the access; the sharing bits above them have no POSIX meaning.
HFILE WINAPI _lopen(LPCSTR path, int mode) try {
  if (path == nullptr) return HFILE_ERROR;
  int flags = 0;
  switch (mode & 3) {
    case 0: flags = O_RDONLY; break;
    case 1: flags = O_WRONLY; break;
    case 2: flags = O_RDWR; break;
    default: return HFILE_ERROR;
  }
  HANDLE handle = OpenHandle(path, flags, (mode & 3) != 1);
  if (handle == nullptr) return HFILE_ERROR;
  return static_cast<HFILE>(reinterpret_cast<intptr_t>(handle));
} catch (...) {
  return HFILE_ERROR;
}

UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count) try {
  DWORD done = 0;
  if (!ReadFile(HandleOfHfile(file), buffer, count, &done, nullptr)) return static_cast<UINT>(HFILE_ERROR);
  return done;
} catch (...) {
  return static_cast<UINT>(HFILE_ERROR);
}

// A negative count would read without bound into the caller's buffer; it is refused instead.
LONG WINAPI _hread(HFILE file, LPVOID buffer, LONG count) try {
  if (count < 0) return HFILE_ERROR;
  UINT done = _lread(file, buffer, static_cast<UINT>(count));
  return done == static_cast<UINT>(HFILE_ERROR) ? HFILE_ERROR : static_cast<LONG>(done);
} catch (...) {
  return HFILE_ERROR;
}

HFILE WINAPI _lclose(HFILE file) { return CloseHandle(HandleOfHfile(file)) ? 0 : HFILE_ERROR; }

// The low 32 bits, the high ones through sizeHigh; without sizeHigh a size of 4 GiB or more still gives its low
// bits, as on Windows.
DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) try {
  std::shared_ptr<OpenFile> file = FileOf(handle);
  struct stat info {};
  if (file == nullptr || fstat(file->fd, &info) != 0) return INVALID_FILE_SIZE;
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size);
} catch (...) {
  return INVALID_FILE_SIZE;
}

// The new position, or HFILE_ERROR for an unknown origin or a position before the start (or beyond 2 GiB).
LONG WINAPI _llseek(HFILE hfile, LONG offset, int origin) try {
  std::shared_ptr<OpenFile> file = FileOf(HandleOfHfile(hfile));
  int whence = 0;
  switch (origin) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return HFILE_ERROR;
  }
  if (file == nullptr) return HFILE_ERROR;
  const off_t position = lseek(file->fd, offset, whence);
  if (position < 0 || position > 0x7FFFFFFF) return HFILE_ERROR;
  return static_cast<LONG>(position);
} catch (...) {
  return HFILE_ERROR;
}

// Moves by the 64-bit distance of low and *high (low alone, sign-extended, without high); the new position's low
// 32 bits, its high ones through high, or INVALID_SET_FILE_POINTER for an unknown method or a position before the
// start.
DWORD WINAPI SetFilePointer(HANDLE handle, LONG low, PLONG high, DWORD method) try {
  std::shared_ptr<OpenFile> file = FileOf(handle);
  int whence = 0;
  switch (method) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: return INVALID_SET_FILE_POINTER;
  }
  if (file == nullptr) return INVALID_SET_FILE_POINTER;
  const uint64_t highBits = high != nullptr ? uint64_t{static_cast<uint32_t>(*high)} << 32 : 0;
  const int64_t distance =
      high != nullptr ? static_cast<int64_t>(highBits | static_cast<uint32_t>(low)) : int64_t{low};
  const off_t position = lseek(file->fd, static_cast<off_t>(distance), whence);
  if (position < 0) return INVALID_SET_FILE_POINTER;
  if (high != nullptr) *high = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
  return static_cast<DWORD>(position);
} catch (...) {
  return INVALID_SET_FILE_POINTER;
}

}  // extern "C"

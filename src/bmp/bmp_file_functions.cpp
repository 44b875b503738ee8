// The kernel's handle-based file functions and the compatibility functions kept from 16-bit Windows, behind one
// table shape.
#include "bmp/bmp_file_functions.h"

#include <limits>

#include "file/regular_file.h"

namespace {

HANDLE AsHandle(BmpFile file) { return reinterpret_cast<HANDLE>(file); }

bool KernelOpen(LPCSTR path, BmpFile* file) {
  // The hidden attribute matters only to a call that creates the file; OPEN_EXISTING never does.
  const HANDLE handle =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // A pipe or a device would hold the reads that follow for as long as it has nothing to say.
  if (!IsDiskFile(handle)) {
    CloseHandle(handle);
    return false;
  }
  *file = reinterpret_cast<BmpFile>(handle);
  return true;
}

uint32_t KernelReadUpTo(BmpFile file, void* buffer, uint32_t count) {
  DWORD arrived = 0;
  if (!ReadFile(AsHandle(file), buffer, count, &arrived, nullptr)) return 0;
  return arrived <= count ? arrived : count;
}

bool KernelReadExactly(BmpFile file, void* buffer, uint32_t count) {
  DWORD arrived = 0;
  return ReadFile(AsHandle(file), buffer, count, &arrived, nullptr) && arrived == count;
}

bool KernelLength(BmpFile file, uint64_t* bytes) {
  DWORD high = 0;
  const DWORD low = GetFileSize(AsHandle(file), &high);
  if (low == INVALID_FILE_SIZE && high == 0) return false;  // a failure, or a length no block reaches anyway
  *bytes = uint64_t{high} << 32 | low;
  return true;
}

bool KernelSeek(BmpFile file, uint64_t position) {
  LONG high = static_cast<LONG>(position >> 32);
  const DWORD low = SetFilePointer(AsHandle(file), static_cast<LONG>(static_cast<uint32_t>(position)), &high,
                                   FILE_BEGIN);
  return low == static_cast<uint32_t>(position) && static_cast<uint32_t>(high) == static_cast<uint32_t>(position >> 32);
}

void KernelClose(BmpFile file) { CloseHandle(AsHandle(file)); }

HFILE AsHfile(BmpFile file) { return static_cast<HFILE>(file); }

bool CompatOpen(LPCSTR path, BmpFile* file) {
  const HFILE handle = _lopen(path, OF_READ);
  if (handle == HFILE_ERROR) return false;
  // An HFILE is the file's handle as a number.
  if (!IsDiskFile(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(handle)))) {
    _lclose(handle);
    return false;
  }
  *file = handle;
  return true;
}

bool CompatReadExactly(BmpFile file, void* buffer, uint32_t count) {
  return _lread(AsHfile(file), buffer, count) == count;
}

// _hread counts in a signed LONG, so a rest beyond 2 GiB goes in as few pieces as that allows.
uint32_t CompatReadUpTo(BmpFile file, void* buffer, uint32_t count) {
  constexpr uint32_t kLargestRead = static_cast<uint32_t>(std::numeric_limits<LONG>::max());
  uint32_t total = 0;
  while (total < count) {
    const uint32_t piece = count - total < kLargestRead ? count - total : kLargestRead;
    const LONG arrived = _hread(AsHfile(file), static_cast<uint8_t*>(buffer) + total, static_cast<LONG>(piece));
    if (arrived <= 0) break;
    const uint32_t delivered = static_cast<uint32_t>(arrived) < piece ? static_cast<uint32_t>(arrived) : piece;
    total += delivered;
    if (delivered < piece) break;
  }
  return total;
}

// _llseek counts in a LONG: an end it cannot report lies 2 GiB or more in, and the file is taken to reach that
// far, so that both exports read the same of a huge file.
bool CompatLength(BmpFile file, uint64_t* bytes) {
  const LONG position = _llseek(AsHfile(file), 0, FILE_CURRENT);
  if (position < 0) return false;
  const LONG end = _llseek(AsHfile(file), 0, FILE_END);
  if (_llseek(AsHfile(file), position, FILE_BEGIN) != position) return false;
  *bytes = end >= 0 ? static_cast<uint64_t>(end) : static_cast<uint64_t>(std::numeric_limits<LONG>::max());
  return true;
}

// Positions that a LONG cannot carry lie beyond the length that CompatLength reports.
bool CompatSeek(BmpFile file, uint64_t position) {
  if (position > static_cast<uint64_t>(std::numeric_limits<LONG>::max())) return false;
  const LONG at = static_cast<LONG>(position);
  return _llseek(AsHfile(file), at, FILE_BEGIN) == at;
}

void CompatClose(BmpFile file) { _lclose(AsHfile(file)); }

}  // namespace

const BmpFileFunctions kKernelFileFunctions = {KernelOpen, KernelReadExactly, KernelReadUpTo, KernelLength,
                                               KernelSeek, KernelClose};
const BmpFileFunctions kCompatFileFunctions = {CompatOpen, CompatReadExactly, CompatReadUpTo, CompatLength,
                                               CompatSeek, CompatClose};

// Pages with an unreadable one behind them, by each system's own calls.
#include "bmp/guarded_image.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

size_t PageBytes() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwPageSize;
#else
  return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

GuardedImage::GuardedImage(const std::vector<uint8_t>& bytes) {
  const size_t page = PageBytes();
  // Rounds up to whole pages, since protection works per page: with 4096-byte pages, 58 bytes take
  // 4096, 4097 take 8192 and none take 0, leaving just the guard page.
  const size_t readable = (bytes.size() + page - 1) / page * page;
  pagesBytes_ = readable + page;
#ifdef _WIN32
  void* pages = VirtualAlloc(nullptr, pagesBytes_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  DWORD was = 0;
  if (pages == nullptr) return;
  // The last argument must be a real pointer, or VirtualProtect fails, though the old protection
  // is not used.
  if (!VirtualProtect(static_cast<uint8_t*>(pages) + readable, page, PAGE_NOACCESS, &was)) {
    VirtualFree(pages, 0, MEM_RELEASE);
    return;
  }
#else
  void* pages = mmap(nullptr, pagesBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return;
  if (mprotect(static_cast<uint8_t*>(pages) + readable, page, PROT_NONE) != 0) {
    munmap(pages, pagesBytes_);
    return;
  }
#endif
  // Set only once the guard is in place: the failure paths above have already released the pages,
  // and the destructor skips a null pages_.
  pages_ = static_cast<uint8_t*>(pages);
  // With 4096-byte pages, 58 bytes start at offset 4038, so the image may be unaligned. An empty
  // one points at the guard page itself: not null, yet unreadable.
  uint8_t* start = pages_ + readable - bytes.size();
  if (!bytes.empty()) std::memcpy(start, bytes.data(), bytes.size());
  data_ = start;
}

GuardedImage::~GuardedImage() {
  if (pages_ == nullptr) return;
#ifdef _WIN32
  VirtualFree(pages_, 0, MEM_RELEASE);
#else
  // munmap needs the whole length, guard page included, whereas MEM_RELEASE requires a size of 0.
  munmap(pages_, pagesBytes_);
#endif
}

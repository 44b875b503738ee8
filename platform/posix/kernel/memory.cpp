// Memory blocks of the global, local and process heaps: GlobalAlloc, GlobalLock, GlobalHandle, GlobalUnlock,
// GlobalFree, LocalAlloc, LocalFree, GetProcessHeap, HeapAlloc and HeapFree.
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#include "diagnostics.h"
#include "kernel/handles.h"
#include "qorvel_win32.h"

namespace {

// The largest block handed out. Larger requests fail as an exhausted heap would, so that a size taken from a
// damaged file costs a refusal, not the process.
constexpr SIZE_T kMaxBlockBytes = 0x7FFFFFFF;

// Blocks from this size on are mappings of their own, on 2 MiB boundaries and marked for huge pages: a whole
// picture read into a fresh block then costs one fault per 2 MiB instead of one per 4 KiB page, and freeing it
// unmaps a few entries instead of thousands. Smaller blocks come from the C heap.
constexpr size_t kLargeBlockBytes = size_t(4) << 20;
constexpr size_t kHugePageBytes = size_t(2) << 20;
// The largest mapping kept as the spare.
constexpr size_t kSpareLimitBytes = size_t(64) << 20;

// The last large mapping freed, kept for the next large block: drawing one picture file after another then
// reads into pages that are already there, as the C heap does with the smaller blocks it keeps. One at most.
struct SpareMapping {
  std::mutex mutex;
  void* data = nullptr;
  size_t bytes = 0;
};

SpareMapping& Spare() {
  static SpareMapping spare;
  return spare;
}

// A fresh mapping of rounded bytes (a multiple of kHugePageBytes) starting on a huge-page boundary, zero as every
// fresh mapping is; null when there is none. It is taken one huge page larger and trimmed at both ends.
void* FreshMapping(size_t rounded) {
  void* mapping = mmap(nullptr, rounded + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapping);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1);
  if (aligned > start) munmap(mapping, aligned - start);
  const uintptr_t end = start + rounded + kHugePageBytes;
  if (aligned + rounded < end) munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
  void* data = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(data, rounded, MADV_HUGEPAGE);  // advice only: without huge pages the block works all the same
#endif
  return data;
}

// The spare when it is large enough (its surplus unmapped, zeroed when asked), else a fresh mapping.
void* LargeBlockData(size_t bytes, bool zero, size_t* mappedBytes) {
  const size_t rounded = (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
  SpareMapping& spare = Spare();
  void* data = nullptr;
  size_t spareBytes = 0;
  {
    std::lock_guard<std::mutex> lock(spare.mutex);
    std::swap(data, spare.data);
    std::swap(spareBytes, spare.bytes);
  }
  if (data != nullptr && spareBytes >= rounded) {
    if (spareBytes > rounded) munmap(static_cast<uint8_t*>(data) + rounded, spareBytes - rounded);
    if (zero) std::memset(data, 0, bytes);
  } else {
    if (data != nullptr) munmap(data, spareBytes);
    data = FreshMapping(rounded);
    if (data == nullptr) return nullptr;
  }
  *mappedBytes = rounded;
  return data;
}

// Keeps the mapping as the spare, giving back the one kept before.
void FreeLargeBlockData(void* data, size_t bytes) {
  if (bytes > kSpareLimitBytes) {
    munmap(data, bytes);
    return;
  }
  SpareMapping& spare = Spare();
  void* previous = data;
  size_t previousBytes = bytes;
  {
    std::lock_guard<std::mutex> lock(spare.mutex);
    std::swap(previous, spare.data);
    std::swap(previousBytes, spare.bytes);
  }
  if (previous != nullptr) munmap(previous, previousBytes);
}

// One block. Fixed blocks are known by their data pointer, moveable ones by a handle as well; a moveable block of
// no bytes has no data, as Windows hands out a discarded handle for it.
// Shared by the tables that know it and the calls that use it; its data goes with the last of them.
struct Block {
  void* data = nullptr;
  size_t mappedBytes = 0;         // nonzero for a block that is a mapping of its own (LargeBlockData)
  QdiagKind kind = QDIAG_GLOBAL;  // QDIAG_GLOBAL, QDIAG_LOCAL or QDIAG_HEAP: which heap's functions own it
  bool moveable = false;
  int locks = 0;                  // guarded by the blocks' mutex
  void* handle = nullptr;

  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() {
    if (mappedBytes != 0) {
      FreeLargeBlockData(data, mappedBytes);
    } else {
      std::free(data);
    }
  }
};

struct Blocks {
  std::mutex mutex;
  std::unordered_map<const void*, std::shared_ptr<Block>> byData;
};

Blocks& AllBlocks() {
  static Blocks blocks;
  return blocks;
}

// The one heap GetProcessHeap names.
int processHeap;

void* BlockData(size_t bytes, bool zero, size_t* mappedBytes) {
  *mappedBytes = 0;
  if (bytes >= kLargeBlockBytes) return LargeBlockData(bytes, zero, mappedBytes);
  return zero ? std::calloc(1, bytes) : std::malloc(bytes);
}

// Enters a block in the table of data pointers; false when memory runs out.
bool Enter(const std::shared_ptr<Block>& block) {
  Blocks& blocks = AllBlocks();
  std::lock_guard<std::mutex> lock(blocks.mutex);
  try {
    qp::DiagAllocation();
    blocks.byData.emplace(block->data, block);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The largest size asked of each heap since the last reset, refused requests included.
std::atomic<uint64_t> largestRequest[QDIAG_KIND_COUNT];

void NoteRequest(QdiagKind kind, SIZE_T bytes) {
  std::atomic<uint64_t>& largest = largestRequest[kind];
  uint64_t seen = largest.load();
  while (bytes > seen && !largest.compare_exchange_weak(seen, bytes)) {
  }
}

void* Allocate(QdiagKind kind, bool moveable, bool zero, SIZE_T bytes) {
  NoteRequest(kind, bytes);
  if (bytes > kMaxBlockBytes) return nullptr;
  std::shared_ptr<Block> block = qp::NewObject<Block>();
  if (block == nullptr) return nullptr;
  block->kind = kind;
  block->moveable = moveable;
  if (!moveable || bytes != 0) {
    size_t size = bytes != 0 ? bytes : 1;  // a fixed block of no bytes is still a distinct pointer
    block->data = BlockData(size, zero, &block->mappedBytes);
    if (block->data == nullptr) return nullptr;
  }
  if (!qp::DiagAcquire(kind)) return nullptr;
  if (moveable && (block->handle = qp::HandleNew(qp::HandleKind::GlobalMemory, block)) == nullptr) {
    qp::DiagRelease(kind);
    return nullptr;
  }
  if (block->data != nullptr && !Enter(block)) {
    if (moveable) qp::HandleRelease(block->handle, qp::HandleKind::GlobalMemory);
    qp::DiagRelease(kind);
    return nullptr;
  }
  return moveable ? block->handle : block->data;
}

// The block that a handle or a data pointer names, moveable handles first; null when it names none.
std::shared_ptr<Block> BlockOf(const void* handleOrData) {
  if (handleOrData == nullptr) return nullptr;
  if (auto block = qp::HandleGet<Block>(handleOrData, qp::HandleKind::GlobalMemory)) return block;
  Blocks& blocks = AllBlocks();
  std::lock_guard<std::mutex> lock(blocks.mutex);
  auto found = blocks.byData.find(handleOrData);
  return found != blocks.byData.end() ? found->second : nullptr;
}

// Frees a block of the global or local heap given as the value its allocation returned; true when it was one.
// Locks still held are not released: they stay counted, so that a missing unlock shows.
bool FreeGlobalOrLocal(HGLOBAL memory) {
  Blocks& blocks = AllBlocks();
  std::shared_ptr<Block> block = qp::HandleTake<Block>(memory, qp::HandleKind::GlobalMemory);
  if (block != nullptr) {
    std::lock_guard<std::mutex> lock(blocks.mutex);
    if (block->data != nullptr) blocks.byData.erase(block->data);
  } else {
    std::lock_guard<std::mutex> lock(blocks.mutex);
    auto found = blocks.byData.find(memory);
    if (found == blocks.byData.end() || found->second->moveable || found->second->kind == QDIAG_HEAP) return false;
    block = std::move(found->second);
    blocks.byData.erase(found);
  }
  qp::DiagRelease(block->kind);
  return true;
}

}  // namespace

uint64_t QdiagLargestRequest(QdiagKind kind) {
  return kind >= 0 && kind < QDIAG_KIND_COUNT ? largestRequest[kind].load() : 0;
}

void QdiagResetLargestRequests(void) {
  for (std::atomic<uint64_t>& largest : largestRequest) largest.store(0);
}

// Each entry point ends in a catch-all that answers with its failure result: whatever its work throws (memory
// running out inside a container) never reaches a caller, which may be written in C.
extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) try {
  return Allocate(QDIAG_GLOBAL, (flags & GMEM_MOVEABLE) != 0, (flags & GMEM_ZEROINIT) != 0, bytes);
} catch (...) {
  return nullptr;
}

// A fixed block is its own pointer and keeps no lock count; a moveable one counts its locks.
LPVOID WINAPI GlobalLock(HGLOBAL memory) try {
  std::shared_ptr<Block> block = BlockOf(memory);
  if (block == nullptr || block->kind == QDIAG_HEAP) return nullptr;
  if (!block->moveable) return block->data == memory ? block->data : nullptr;
  if (block->handle != memory || block->data == nullptr || !qp::DiagAcquire(QDIAG_GLOBAL_LOCK)) return nullptr;
  std::lock_guard<std::mutex> lock(AllBlocks().mutex);
  ++block->locks;
  return block->data;
} catch (...) {
  return nullptr;
}

// Takes data pointers only: the start of a block, never a place inside one or a moveable handle.
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) try {
  if (pointer == nullptr) return nullptr;
  Blocks& blocks = AllBlocks();
  std::lock_guard<std::mutex> lock(blocks.mutex);
  auto found = blocks.byData.find(pointer);
  if (found == blocks.byData.end() || found->second->kind == QDIAG_HEAP) return nullptr;
  return found->second->moveable ? found->second->handle : found->second->data;
} catch (...) {
  return nullptr;
}

// Nonzero while a moveable block stays locked; zero once its count reaches nothing, or when there was no lock to
// undo. A fixed block has no count, and unlocking it succeeds.
BOOL WINAPI GlobalUnlock(HGLOBAL memory) try {
  std::shared_ptr<Block> block = BlockOf(memory);
  if (block == nullptr || block->kind == QDIAG_HEAP) return FALSE;
  if (!block->moveable) return block->data == memory;
  if (block->handle != memory) return FALSE;
  std::unique_lock<std::mutex> lock(AllBlocks().mutex);
  if (block->locks == 0) return FALSE;
  int left = --block->locks;
  lock.unlock();
  qp::DiagRelease(QDIAG_GLOBAL_LOCK);
  return left > 0;
} catch (...) {
  return FALSE;
}

// Null on success, the argument itself when it named no block, as Windows reports.
HGLOBAL WINAPI GlobalFree(HGLOBAL memory) try {
  if (memory == nullptr) return nullptr;
  return FreeGlobalOrLocal(memory) ? nullptr : memory;
} catch (...) {
  return memory;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) try {
  return Allocate(QDIAG_LOCAL, (flags & LMEM_MOVEABLE) != 0, (flags & LMEM_ZEROINIT) != 0, bytes);
} catch (...) {
  return nullptr;
}

HLOCAL WINAPI LocalFree(HLOCAL memory) try {
  if (memory == nullptr) return nullptr;
  return FreeGlobalOrLocal(memory) ? nullptr : memory;
} catch (...) {
  return memory;
}

HANDLE WINAPI GetProcessHeap(void) { return &processHeap; }

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) try {
  if (heap != &processHeap) return nullptr;
  return Allocate(QDIAG_HEAP, false, (flags & HEAP_ZERO_MEMORY) != 0, bytes);
} catch (...) {
  return nullptr;
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID memory) try {
  (void)flags;
  if (heap != &processHeap) return FALSE;
  if (memory == nullptr) return TRUE;
  {
    Blocks& blocks = AllBlocks();
    std::lock_guard<std::mutex> lock(blocks.mutex);
    auto found = blocks.byData.find(memory);
    if (found == blocks.byData.end() || found->second->kind != QDIAG_HEAP) return FALSE;
    blocks.byData.erase(found);
  }
  qp::DiagRelease(QDIAG_HEAP);
  return TRUE;
} catch (...) {
  return FALSE;
}

}  // extern "C"

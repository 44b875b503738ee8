// One kept block for the GIF drawings, taken and given back under a lock held only to swap a pointer. A block
// taken by one call is no other call's until it is given back; calls that find it taken or too small make their
// own, and the larger of two goes on being kept, so no thread waits for another's drawing, no idle thread holds
// any memory, and the process keeps at most kKeptGifBlockBytes.
#include "gif/gif_draw_block.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace {

// Each block starts with its capacity, 16 bytes in front of the bytes handed out, which keep malloc's alignment.
constexpr size_t kHeaderBytes = 16;

uint8_t* keptBlock;  // the bytes handed out, or null
std::mutex keptBlockLock;

size_t Capacity(const uint8_t* block) { return *reinterpret_cast<const size_t*>(block - kHeaderBytes); }

// The kept block when it holds bytes, taken out; null otherwise or when the lock cannot be had.
uint8_t* TakeKept(size_t bytes) {
  try {
    std::lock_guard<std::mutex> lock(keptBlockLock);
    if (!keptBlock || Capacity(keptBlock) < bytes) return nullptr;
    uint8_t* block = keptBlock;
    keptBlock = nullptr;
    return block;
  } catch (const std::system_error&) {
    return nullptr;
  }
}

// Keeps block in place of a smaller kept one, or of none; returns the block to free (null when there is none).
uint8_t* Keep(uint8_t* block) {
  try {
    std::lock_guard<std::mutex> lock(keptBlockLock);
    if (keptBlock && Capacity(keptBlock) >= Capacity(block)) return block;
    uint8_t* smaller = keptBlock;
    keptBlock = block;
    return smaller;
  } catch (const std::system_error&) {
    return block;
  }
}

void FreeBlock(uint8_t* block) {
  if (block) free(block - kHeaderBytes);
}

}  // namespace

uint8_t* TakeGifDrawBlock(size_t bytes) {
  if (uint8_t* kept = TakeKept(bytes)) return kept;
  if (bytes > SIZE_MAX - kHeaderBytes) return nullptr;
  uint8_t* start = static_cast<uint8_t*>(malloc(bytes + kHeaderBytes));
  if (!start) return nullptr;
  *reinterpret_cast<size_t*>(start) = bytes;
  return start + kHeaderBytes;
}

void GiveBackGifDrawBlock(uint8_t* block) {
  if (!block) return;
  FreeBlock(Capacity(block) <= kKeptGifBlockBytes ? Keep(block) : block);
}

void ReleaseKeptGifDrawBlock() {
  FreeBlock(keptBlock);
  keptBlock = nullptr;
}

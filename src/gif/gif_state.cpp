// The colour table that carries over from one GIF call to the next, and its lock.
#include "gif/gif_state.h"

#include <cstring>
#include <mutex>
#include <system_error>

namespace {

// All zero when the library is loaded, never cleared.
GifColorTable globalColorTable;
// Held only while the 768 bytes are copied.
std::mutex globalColorTableLock;

}  // namespace

bool TakeGlobalColorTable(GifColorTable* table) {
  try {
    std::lock_guard<std::mutex> lock(globalColorTableLock);
    *table = globalColorTable;
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void GiveBackGlobalColorTable(const GifGlobalEntries& entries) {
  if (entries.count <= 0) return;
  const size_t count = entries.count < 256 ? size_t(entries.count) : 256;
  try {
    std::lock_guard<std::mutex> lock(globalColorTableLock);
    memcpy(globalColorTable.red, entries.table.red, count);
    memcpy(globalColorTable.green, entries.table.green, count);
    memcpy(globalColorTable.blue, entries.table.blue, count);
  } catch (const std::system_error&) {
    // The lock could not be had: these entries are not carried over.
  }
}

// The handle table: handles are small tagged numbers, never addresses, so no handle can be mistaken for memory.
#include "handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qp {
namespace {

struct Entry {
  HandleKind kind;
  void* object;
};

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Entry> entries;
  uintptr_t next = 1;
};

// Never destroyed: objects that live to the end of the process (stock objects, handles a host never closed)
// stay reachable through it, and no call made during exit finds the table gone.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

// Handles are multiples of 4 starting well above the null page, as Win32 handles look.
constexpr uintptr_t kHandleBase = 0x10000;

}  // namespace

void* HandleNew(HandleKind kind, void* object) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  uintptr_t value = kHandleBase + 4 * table.next++;
  table.entries[value] = Entry{kind, object};
  return reinterpret_cast<void*>(value);
}

void* HandleObject(const void* handle, HandleKind kind) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.entries.end() || found->second.kind != kind) return nullptr;
  return found->second.object;
}

bool HandleKindOf(const void* handle, HandleKind* kind) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.entries.end()) return false;
  *kind = found->second.kind;
  return true;
}

void* HandleRelease(const void* handle, HandleKind kind) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.entries.end() || found->second.kind != kind) return nullptr;
  void* object = found->second.object;
  table.entries.erase(found);
  return object;
}

}  // namespace qp

// The handle table: handles are small tagged numbers, never addresses, so no handle can be mistaken for memory.
#include "kernel/handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qp {
namespace {

struct Entry {
  HandleKind kind;
  std::shared_ptr<void> object;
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

void* HandleNew(HandleKind kind, std::shared_ptr<void> object) noexcept {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  const uintptr_t value = kHandleBase + 4 * table.next;
  try {
    DiagAllocation();
    table.entries.emplace(value, Entry{kind, std::move(object)});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ++table.next;
  return reinterpret_cast<void*>(value);
}

std::shared_ptr<void> HandleObject(const void* handle, HandleKind kind) noexcept {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.entries.end() || found->second.kind != kind) return nullptr;
  return found->second.object;
}

bool HandleKindOf(const void* handle, HandleKind* kind) noexcept {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (found == table.entries.end()) return false;
  *kind = found->second.kind;
  return true;
}

std::shared_ptr<void> HandleRelease(const void* handle, HandleKind kind) noexcept {
  HandleTable& table = Table();
  std::shared_ptr<void> object;
  {
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.entries.end() || found->second.kind != kind) return nullptr;
    object = std::move(found->second.object);
    table.entries.erase(found);
  }
  return object;
}

}  // namespace qp

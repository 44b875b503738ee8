// Live counts, injected failures, the operation trace and the screen settings behind qorvel_diagnostics.h.
#include "diagnostics.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

namespace {

struct Diagnostics {
  std::mutex mutex;
  int live[QDIAG_KIND_COUNT] = {};
  int failCountdown[QDIAG_KIND_COUNT] = {};  // 0: no failure planned; n: the n-th acquisition fails
  int allocationCountdown = 0;               // the same for object allocations
  // Read without the lock by every entry point, so that calls on many threads meet at the lock only while a trace
  // is being recorded; written under it.
  std::atomic<bool> traceEnabled{false};
  std::deque<QdiagTraceEntry> trace;  // a deque: appending never moves the entries QdiagTraceAt handed out
  int screenWidth = 1024;
  int screenHeight = 768;
  int screenBitsPerPixel = 32;
};

// Built on first use, so calls made during static initialisation find it ready.
Diagnostics& State() {
  static Diagnostics state;
  return state;
}

// Indexed by kind, so the order must follow the values of QdiagKind.
const char* const kKindNames[QDIAG_KIND_COUNT] = {
    "memory DC", "screen DC", "bitmap", "palette",      "brush",       "region", "module",
    "resource",  "resource lock", "file", "global memory", "global lock", "local memory", "heap memory",
};

bool ValidKind(QdiagKind kind) { return kind >= 0 && kind < QDIAG_KIND_COUNT; }

}  // namespace

namespace qp {

// The kind is used as an index without a range check, so callers must pass a real one.
bool DiagAcquire(QdiagKind kind) {
  Diagnostics& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  int& countdown = state.failCountdown[kind];
  // With a countdown of 2, the first acquisition lowers it to 1 and succeeds, the second reaches 0
  // and fails, and later ones succeed since 0 means no plan.
  if (countdown > 0 && --countdown == 0) return false;
  ++state.live[kind];
  return true;
}

void DiagRelease(QdiagKind kind) {
  Diagnostics& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  --state.live[kind];
}

void DiagAllocation() {
  Diagnostics& state = State();
  bool fail;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    fail = state.allocationCountdown > 0 && --state.allocationCountdown == 0;
  }
  if (fail) throw std::bad_alloc();
}

void DiagTrace(const char* operation, std::initializer_list<int64_t> arguments) {
  Diagnostics& state = State();
  if (!state.traceEnabled.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(state.mutex);
  if (!state.traceEnabled.load(std::memory_order_relaxed)) return;
  QdiagTraceEntry entry{};
  std::strncpy(entry.operation, operation, sizeof entry.operation - 1);
  for (int64_t argument : arguments) {
    if (entry.argumentCount == 16) break;
    entry.arguments[entry.argumentCount++] = argument;
  }
  try {
    state.trace.push_back(entry);
  } catch (const std::bad_alloc&) {
    // Out of memory, the trace loses the entry rather than the call its result.
  }
}

int DiagScreenBitsPerPixel() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().screenBitsPerPixel;
}

int DiagScreenWidth() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().screenWidth;
}

int DiagScreenHeight() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().screenHeight;
}

}  // namespace qp

extern "C" {

const char* QdiagKindName(QdiagKind kind) { return ValidKind(kind) ? kKindNames[kind] : "unknown"; }

int QdiagLiveCount(QdiagKind kind) {
  if (!ValidKind(kind)) return 0;
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().live[kind];
}

void QdiagFailAcquisition(QdiagKind kind, int n) {
  if (!ValidKind(kind)) return;
  std::lock_guard<std::mutex> lock(State().mutex);
  // Replaces a countdown still running; zero or a negative n cancels it.
  State().failCountdown[kind] = n > 0 ? n : 0;
}

void QdiagFailAllocation(int n) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().allocationCountdown = n > 0 ? n : 0;
}

void QdiagClearFaults(void) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // Only planned failures are reset; live counts and the trace stay.
  for (int& countdown : State().failCountdown) countdown = 0;
  State().allocationCountdown = 0;
}

void QdiagTraceEnable(int enabled) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().traceEnabled.store(enabled != 0, std::memory_order_relaxed);
}

void QdiagTraceClear(void) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // Pointers obtained from QdiagTraceAt are invalid after this.
  State().trace.clear();
}

int QdiagTraceCount(void) {
  std::lock_guard<std::mutex> lock(State().mutex);
  return static_cast<int>(State().trace.size());
}

const QdiagTraceEntry* QdiagTraceAt(int index) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (index < 0 || index >= static_cast<int>(State().trace.size())) return nullptr;
  // The pointer is used after the lock is gone; it stays good while entries are appended, until
  // the trace is cleared.
  return &State().trace[static_cast<size_t>(index)];
}

void QdiagSetScreen(int width, int height, int bitsPerPixel) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // A width or height below 1 becomes 1, so the screen rectangle is never empty; the depth is
  // stored as given.
  State().screenWidth = width > 0 ? width : 1;
  State().screenHeight = height > 0 ? height : 1;
  State().screenBitsPerPixel = bitsPerPixel;
}

}  // extern "C"

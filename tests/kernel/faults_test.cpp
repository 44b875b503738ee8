// The kernel calls' live counts and injected failures: every acquisition counts one of its kind until released,
// and an acquisition told to fail fails as the real call does, leaving nothing counted.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "kernel_files.h"
#include "qorvel_diagnostics.h"
#include "support/live_counts.h"

namespace {

// What one case acquires and releases; the state carries whatever the release needs.
struct Held {
  HMODULE module = nullptr;
  HGLOBAL handle = nullptr;
  void* pointer = nullptr;
  // The two file fields start at their own calls' failure values, since CreateFileA reports
  // failure as INVALID_HANDLE_VALUE and _lopen as HFILE_ERROR, neither of them null.
  HANDLE file = INVALID_HANDLE_VALUE;
  HFILE hfile = HFILE_ERROR;
};

// One row of the table. The tests call prepare, acquire, release and finish in that order, and
// rows that need no groundwork leave the first and last null. The members are plain function
// pointers, so a row's lambdas can capture nothing and pass everything through Held.
struct Case {
  const char* what;
  QdiagKind kind;
  bool (*acquire)(Held*);  // false: the acquisition failed, as its call reports it
  // Runs only after acquire returned true, so an acquire that fails halfway must undo its own
  // part.
  void (*release)(Held*);
  void (*prepare)(Held*) = nullptr;  // acquisitions of other kinds that this one needs first
  void (*finish)(Held*) = nullptr;   // their release
};

HRSRC FoundBitmap(HMODULE module) { return FindResourceA(module, MAKEINTRESOURCE(102), RT_BITMAP); }
// Loading as a data file maps the DLL without running its code, so the process need not match the
// DLL's 32 or 64 bits.
void LoadModule(Held* h) { h->module = LoadLibraryExA(kFixtureDlls[0], nullptr, LOAD_LIBRARY_AS_DATAFILE); }
void FreeModule(Held* h) { FreeLibrary(h->module); }

// Both parameterized tests run every row. Rows may share a kind, as CreateFileA and _lopen do,
// because each test measures against the count it finds.
const Case kCases[] = {
    {"LoadLibraryExA", QDIAG_MODULE,
     [](Held* h) { return (h->module = LoadLibraryExA(kFixtureDlls[1], nullptr, LOAD_LIBRARY_AS_DATAFILE)) != nullptr; },
     [](Held* h) { FreeLibrary(h->module); }},
    {"LoadResource", QDIAG_RESOURCE,
     [](Held* h) { return (h->handle = LoadResource(h->module, FoundBitmap(h->module))) != nullptr; },
     [](Held* h) { FreeResource(h->handle); }, LoadModule, FreeModule},
    {"LockResource", QDIAG_RESOURCE_LOCK,
     [](Held* h) {
       // The resource is loaded here and not in prepare so that each attempt locks a handle of its
       // own. FreeResource drops every lock on its handle, so with a shared one, releasing the
       // third attempt would also release the first.
       h->handle = LoadResource(h->module, FoundBitmap(h->module));
       if (LockResource(h->handle) != nullptr) return true;
       // Without this the failed attempt would leave one QDIAG_RESOURCE counted, and the closing
       // comparison would fail.
       FreeResource(h->handle);
       return false;
     },
     [](Held* h) { FreeResource(h->handle); }, LoadModule, FreeModule},
    {"CreateFileA", QDIAG_FILE,
     [](Held* h) {
       h->file = CreateFileA(kFixtureDlls[0], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
       return h->file != INVALID_HANDLE_VALUE;
     },
     [](Held* h) { CloseHandle(h->file); }},
    {"_lopen", QDIAG_FILE, [](Held* h) { return (h->hfile = _lopen(kFixtureDlls[0], OF_READ)) != HFILE_ERROR; },
     [](Held* h) { _lclose(h->hfile); }},
    {"GlobalAlloc moveable", QDIAG_GLOBAL, [](Held* h) { return (h->handle = GlobalAlloc(GMEM_MOVEABLE, 64)) != nullptr; },
     [](Held* h) { GlobalFree(h->handle); }},
    {"GlobalAlloc fixed", QDIAG_GLOBAL, [](Held* h) { return (h->handle = GlobalAlloc(GMEM_FIXED, 64)) != nullptr; },
     [](Held* h) { GlobalFree(h->handle); }},
    {"GlobalLock", QDIAG_GLOBAL_LOCK, [](Held* h) { return GlobalLock(h->handle) != nullptr; },
     [](Held* h) { GlobalUnlock(h->handle); }, [](Held* h) { h->handle = GlobalAlloc(GMEM_MOVEABLE, 64); },
     [](Held* h) { GlobalFree(h->handle); }},
    {"LocalAlloc", QDIAG_LOCAL, [](Held* h) { return (h->handle = LocalAlloc(LMEM_ZEROINIT, 64)) != nullptr; },
     [](Held* h) { LocalFree(h->handle); }},
    {"HeapAlloc", QDIAG_HEAP, [](Held* h) { return (h->pointer = HeapAlloc(GetProcessHeap(), 0, 64)) != nullptr; },
     [](Held* h) { HeapFree(GetProcessHeap(), 0, h->pointer); }},
};

class KernelDiagnosticsTest : public ::testing::TestWithParam<Case> {
 protected:
  // An ASSERT may leave a test while a failure is still armed; clearing it here keeps it from
  // hitting the next test.
  void TearDown() override { QdiagClearFaults(); }
};

TEST_P(KernelDiagnosticsTest, AcquisitionCountsOneUntilReleased) {
  const Case& c = GetParam();
  const LiveCounts before = TakeLiveCounts();
  Held held;
  if (c.prepare) c.prepare(&held);
  // Taken after prepare, so the expected step is exactly one whatever the groundwork acquired. The
  // counts in before are older and also cover prepare and finish.
  const int base = QdiagLiveCount(c.kind);
  ASSERT_TRUE(c.acquire(&held));
  EXPECT_EQ(QdiagLiveCount(c.kind), base + 1);
  c.release(&held);
  EXPECT_EQ(QdiagLiveCount(c.kind), base);
  if (c.finish) c.finish(&held);
  ExpectSameLiveCounts(before);
}

// The second acquisition from now fails; the first and third succeed.
TEST_P(KernelDiagnosticsTest, InjectedFailureFailsTheChosenAcquisitionOnly) {
  const Case& c = GetParam();
  const LiveCounts before = TakeLiveCounts();
  Held first, second, third;
  if (c.prepare) {
    // The groundwork is done once and copied, so all three attempts share one module or block. In
    // the GlobalLock row they lock the same handle, and finish must run once only, after both
    // successful locks are undone.
    c.prepare(&first);
    second = first;
    third = first;
  }
  // Armed after prepare, so counting starts at the first acquire below: 1 succeeds, 2 fails, 3
  // succeeds. The LoadResource inside the LockResource row is of another kind and does not use up
  // the count.
  QdiagFailAcquisition(c.kind, 2);
  ASSERT_TRUE(c.acquire(&first));
  EXPECT_FALSE(c.acquire(&second));
  ASSERT_TRUE(c.acquire(&third));
  c.release(&third);
  c.release(&first);
  if (c.finish) c.finish(&first);
  ExpectSameLiveCounts(before);
}

INSTANTIATE_TEST_SUITE_P(Calls, KernelDiagnosticsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // Test names may hold only letters, digits and underscores, so the rest
                           // is dropped: "GlobalAlloc moveable" becomes GlobalAllocmoveable. Rows
                           // must still differ after that.
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// A lock that fails leaves the moveable block usable and freeable.
TEST(KernelDiagnostics, FailedGlobalLockLeavesTheBlockIntact) {
  const LiveCounts before = TakeLiveCounts();
  HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(handle, nullptr);
  QdiagFailAcquisition(QDIAG_GLOBAL_LOCK, 1);
  EXPECT_EQ(GlobalLock(handle), nullptr);
  EXPECT_FALSE(GlobalUnlock(handle)) << "nothing to undo";
  void* data = GlobalLock(handle);
  EXPECT_NE(data, nullptr);
  // GlobalUnlock returns FALSE when the last lock goes, so FALSE here means the block is fully
  // unlocked, not that the call failed.
  EXPECT_FALSE(GlobalUnlock(handle));
  EXPECT_EQ(GlobalFree(handle), nullptr);
  ExpectSameLiveCounts(before);
}

// FreeResource releases every lock taken on the handle along with the handle.
TEST(KernelDiagnostics, FreeResourceReleasesItsLocks) {
  const LiveCounts before = TakeLiveCounts();
  HMODULE module = LoadLibraryExA(kFixtureDlls[0], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HGLOBAL loaded = LoadResource(module, FoundBitmap(module));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(LockResource(loaded), LockResource(loaded));
  // Both calls return the same pointer, yet each counts as a lock of its own, hence 2.
  EXPECT_EQ(QdiagLiveCount(QDIAG_RESOURCE_LOCK), before.counts[QDIAG_RESOURCE_LOCK] + 2);
  FreeResource(loaded);
  FreeLibrary(module);
  ExpectSameLiveCounts(before);
}

// Handles of the wrong kind, stale handles and foreign pointers are refused, not followed.
TEST(KernelHandles, ForeignAndStaleValuesAreRefused) {
  const LiveCounts before = TakeLiveCounts();
  int local = 0;
  HGLOBAL freed = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  EXPECT_EQ(GlobalLock(freed), nullptr);
  EXPECT_EQ(GlobalFree(freed), freed) << "a second free reports failure";
  EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local));
  EXPECT_EQ(GlobalHandle(&local), nullptr);
  EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, &local));
  void* heapBlock = HeapAlloc(GetProcessHeap(), 0, 8);
  EXPECT_EQ(GlobalFree(heapBlock), heapBlock) << "a heap block is not the global heap's";
  // The refused GlobalFree must have left the block alone, or this release would fail.
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, heapBlock));
  EXPECT_EQ(HeapAlloc(&local, 0, 8), nullptr) << "no heap but the process heap";

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_FALSE(CloseHandle(block));
  DWORD count = 1;
  EXPECT_FALSE(ReadFile(block, &local, 1, &count, nullptr));
  EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(block), MAKEINTRESOURCE(101), RT_BITMAP), nullptr);
  GlobalFree(block);

  HFILE file = _lopen(kFixtureDlls[0], OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);
  // No file is opened between the two closes, as a new one could take over the old number and make
  // the stale handle valid again.
  EXPECT_EQ(_lclose(file), HFILE_ERROR);
  EXPECT_EQ(_lread(file, &local, 1), static_cast<UINT>(HFILE_ERROR));
  ExpectSameLiveCounts(before);
}

// A negative count for _hread would read without bound; it is refused before anything is read.
TEST(KernelFiles, NegativeHreadCountIsRefused) {
  HFILE file = _lopen(kFixtureDlls[0], OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  uint8_t buffer[16] = {};
  EXPECT_EQ(_hread(file, buffer, -1), HFILE_ERROR);
  EXPECT_EQ(_hread(file, buffer, 2), 2) << "and the file is still at its start";
  // A DLL begins with the letters MZ, so M in the first byte shows that the refused call did not
  // move the position.
  EXPECT_EQ(buffer[0], 'M');
  _lclose(file);
}

// The platform refuses blocks of 2 GiB and more, so sizes from damaged files never reach the system allocator.
TEST(KernelMemory, BlocksBeyondTheLimitAreRefused) {
  const LiveCounts before = TakeLiveCounts();
  // The first size is exactly 2 GiB, the smallest one refused. The second has 32 zero low bits, so
  // a size cut to 32 bits would turn into 0 and slip past the limit.
  for (SIZE_T size : {SIZE_T{0x80000000u}, SIZE_T{1} << 40}) {
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, size), nullptr);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, size), nullptr);
    EXPECT_EQ(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size), nullptr);
  }
  ExpectSameLiveCounts(before);
}

}  // namespace

// Memory running out at any allocation of a platform object or of its handle-table entry: every call that
// creates an object fails with its documented failure result, lets no exception out and leaves nothing acquired.
#include <gtest/gtest.h>


#include "kernel/kernel_files.h"
#include "platform/bitmap_info.h"
#include "qorvel_diagnostics.h"
#include "support/live_counts.h"

namespace {

// Makes each creating call in a table fail at its first allocation, then its second and so on,
// checking after each failure that nothing stays acquired, until the call succeeds. The functions
// of a table row share one Held: prepare makes what the call needs, create tries the call, destroy
// releases its result and finish releases what prepare made. The last two tests fail a single
// allocation and check that a DC and its bitmap keep their pixels and still work. Faults are set
// just before the call under test and cleared right after it, so that checks and cleanup allocate
// normally.
struct Held {
  HDC dc = nullptr;
  HGDIOBJ object = nullptr;
  HMODULE module = nullptr;
  HGLOBAL memory = nullptr;
  // The two file calls report failure with these values instead of null, so an empty Held starts
  // with them.
  HANDLE file = INVALID_HANDLE_VALUE;
  HFILE hfile = HFILE_ERROR;
};

struct Case {
  const char* what;
  bool (*create)(Held*);  // true: made; false: failed, with the failure result checked
  // Runs only after create has returned true, so it need not handle a failed result.
  void (*destroy)(Held*);
  void (*prepare)(Held*) = nullptr;  // what the call needs first, made without injected failures
  // Undoes prepare and runs after destroy, since the created object may depend on the prepared DC
  // or module. Null when the row prepares nothing.
  void (*finish)(Held*) = nullptr;
};

bool Made(HGDIOBJ object, Held* held) {
  held->object = object;
  return object != nullptr;
}

void DeleteHeldObject(Held* h) { DeleteObject(h->object); }
void MakeDc(Held* h) { h->dc = CreateCompatibleDC(nullptr); }
void DeleteHeldDc(Held* h) { DeleteDC(h->dc); }
void LoadModule(Held* h) { h->module = LoadLibraryExA(kFixtureDlls[0], nullptr, LOAD_LIBRARY_AS_DATAFILE); }
void FreeModule(Held* h) { FreeLibrary(h->module); }

const Case kCases[] = {
    {"CreateCompatibleDC", [](Held* h) { return (h->dc = CreateCompatibleDC(nullptr)) != nullptr; },
     [](Held* h) { DeleteDC(h->dc); }},
    {"GetDC", [](Held* h) { return (h->dc = GetDC(nullptr)) != nullptr; }, [](Held* h) { ReleaseDC(nullptr, h->dc); }},
    {"CreateDIBSection",
     [](Held* h) {
       const BITMAPINFO info = Header32(3, 2);
       // Starts as its own address, a value that is not null, so the check below passes only if
       // the failing call itself clears the pointer.
       void* bits = &bits;
       HBITMAP bitmap = CreateDIBSection(h->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
       if (bitmap == nullptr) {
         EXPECT_EQ(bits, nullptr) << "no pixels without a section";
       }
       return Made(bitmap, h);
     },
     DeleteHeldObject, MakeDc, DeleteHeldDc},
    {"CreateCompatibleBitmap", [](Held* h) { return Made(CreateCompatibleBitmap(h->dc, 3, 2), h); },
     DeleteHeldObject, MakeDc, DeleteHeldDc},
    {"CreateDIBitmap",
     [](Held* h) {
       const BITMAPINFO info = Header32(1, 1);
       const uint32_t pixel = 0x123456;
       return Made(CreateDIBitmap(h->dc, &info.bmiHeader, CBM_INIT, &pixel, &info, DIB_RGB_COLORS), h);
     },
     DeleteHeldObject, MakeDc, DeleteHeldDc},
    {"CreateSolidBrush", [](Held* h) { return Made(CreateSolidBrush(RGB(1, 2, 3)), h); }, DeleteHeldObject},
    {"CreateRectRgn", [](Held* h) { return Made(CreateRectRgn(0, 0, 2, 2), h); }, DeleteHeldObject},
    {"CreatePalette",
     [](Held* h) {
       // One entry fits the array declared in LOGPALETTE, so the test needs no larger buffer of
       // its own.
       const LOGPALETTE palette{0x300, 1, {{1, 2, 3, 0}}};
       return Made(CreatePalette(&palette), h);
     },
     DeleteHeldObject},
    {"LoadLibraryExA",
     [](Held* h) { return (h->module = LoadLibraryExA(kFixtureDlls[1], nullptr, LOAD_LIBRARY_AS_DATAFILE)) != nullptr; },
     FreeModule},
    {"LoadResource",
     [](Held* h) {
       // The lookup is part of the attempt, so an allocation made while finding the resource is
       // counted and failed as well.
       return (h->memory = LoadResource(h->module, FindResourceA(h->module, MAKEINTRESOURCE(102), RT_BITMAP))) !=
              nullptr;
     },
     [](Held* h) { FreeResource(h->memory); }, LoadModule, FreeModule},
    {"CreateFileA",
     [](Held* h) {
       h->file = CreateFileA(kFixtureDlls[0], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
       EXPECT_NE(h->file, nullptr) << "CreateFileA fails with INVALID_HANDLE_VALUE";
       // Null is excluded too: it is not the failure value of this call, yet it must not count as
       // a file that was made.
       return h->file != INVALID_HANDLE_VALUE && h->file != nullptr;
     },
     [](Held* h) { CloseHandle(h->file); }},
    {"_lopen", [](Held* h) { return (h->hfile = _lopen(kFixtureDlls[0], OF_READ)) != HFILE_ERROR; },
     [](Held* h) { _lclose(h->hfile); }},
    {"GlobalAlloc moveable", [](Held* h) { return (h->memory = GlobalAlloc(GMEM_MOVEABLE, 64)) != nullptr; },
     [](Held* h) { GlobalFree(h->memory); }},
    {"GlobalAlloc fixed", [](Held* h) { return (h->memory = GlobalAlloc(GMEM_FIXED, 64)) != nullptr; },
     [](Held* h) { GlobalFree(h->memory); }},
    {"LocalAlloc", [](Held* h) { return (h->memory = LocalAlloc(LMEM_ZEROINIT, 64)) != nullptr; },
     [](Held* h) { LocalFree(h->memory); }},
    {"HeapAlloc", [](Held* h) { return (h->memory = HeapAlloc(GetProcessHeap(), 0, 64)) != nullptr; },
     [](Held* h) { HeapFree(GetProcessHeap(), 0, h->memory); }},
};

// Each allocation of the call fails in turn, first, second and so on, until the call has none left to fail and
// succeeds.
TEST(AllocationFaults, EveryCreationFailsCleanlyAtEachAllocation) {
  // Bounds the rounds. A call with two allocations fails at n = 1 and n = 2 and succeeds at n = 3;
  // the limit of 8 leaves room for seven failures before a success.
  constexpr int kMostAllocations = 8;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Held held;
    if (c.prepare) c.prepare(&held);
    int failures = 0;
    bool made = false;
    for (int n = 1; n <= kMostAllocations && !made; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
      // Taken anew each round and after prepare, so the prepared DC or module is part of the
      // baseline.
      const LiveCounts before = TakeLiveCounts();
      QdiagFailAllocation(n);
      made = c.create(&held);
      // In the round that succeeds the fault was never reached and is still set; left in place, it
      // could hit a later allocation.
      QdiagClearFaults();
      if (!made) {
        ++failures;
        // Compared only after a failure, because a successful round rightly holds a new object.
        ExpectSameLiveCounts(before);
      }
    }
    // Without this check a row whose call never met the injected fault would pass while testing
    // nothing.
    EXPECT_GT(failures, 0) << "the call allocates nothing that can fail";
    // Stops the test here, so destroy never gets a handle that was not made.
    ASSERT_TRUE(made) << "still failing with no allocation left to fail";
    c.destroy(&held);
    if (c.finish) c.finish(&held);
  }
}

// A failed allocation leaves the objects that were there whole: a DC keeps drawing into its bitmap.
TEST(AllocationFaults, ExistingObjectsStayUsable) {
  HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = Header32(2, 1);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  QdiagFailAllocation(1);
  EXPECT_EQ(CreateSolidBrush(RGB(9, 9, 9)), nullptr);
  QdiagClearFaults();
  EXPECT_EQ(SetPixel(dc, 1, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(1, 2, 3));
  // The bitmap has to leave the DC before it is deleted, since GDI does not delete a bitmap that
  // is selected into a DC.
  SelectObject(dc, previous);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

// A drawing whose working memory runs out fails as a whole, the exception kept inside the entry point, and
// leaves the pixels as they were.
TEST(AllocationFaults, DrawingWithoutItsWorkingMemoryFails) {
  HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = Header32(2, 1);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // Only the left pixel is coloured. The right one keeps the black of a new section, so even a
  // partly done copy would show there.
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  QdiagFailAllocation(1);
  EXPECT_FALSE(BitBlt(dc, 1, 0, 1, 1, dc, 0, 0, SRCCOPY)) << "a copy within one bitmap reads from a snapshot";
  QdiagClearFaults();
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  // The same call without the fault succeeds, which ties the earlier failure to the allocation and
  // not to the arguments.
  EXPECT_TRUE(BitBlt(dc, 1, 0, 1, 1, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(1, 2, 3));
  SelectObject(dc, previous);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace

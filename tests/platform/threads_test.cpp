// Several threads at once create, draw with, select and delete GDI objects, and open, read and close kernel
// objects, some of them private and some shared through slots that any thread may use or delete at any moment.
// A handle deleted under a call on another thread must be refused or served whole, never half freed; the
// ThreadSanitizer build reports any access that is not ordered with a free or a write.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kernel/kernel_files.h"
#include "platform/bitmap_info.h"
#include "qorvel_diagnostics.h"
#include "support/live_counts.h"

namespace {

constexpr int kThreads = 6;
constexpr int kRounds = 150;
constexpr int kSlots = 4;

// A memory DC over a 4 x 4 DIB section that goes with it: the section is deleted while selected.
HDC MakeDrawingDc() {
  HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = Header32(4, -4);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, section);
  DeleteObject(section);
  return dc;
}

// Handles that every thread may use, replace or delete.
struct SharedSlots {
  std::atomic<HDC> dcs[kSlots] = {};
  std::atomic<HGDIOBJ> palettes[kSlots] = {};
  std::atomic<HGDIOBJ> regions[kSlots] = {};
  std::atomic<HANDLE> files[kSlots] = {};
  std::atomic<HMODULE> modules[kSlots] = {};
  std::atomic<HGLOBAL> blocks[kSlots] = {};
};

void DeleteDcIfAny(HDC dc) {
  if (dc) DeleteDC(dc);
}
void DeleteObjectIfAny(HGDIOBJ object) {
  if (object) DeleteObject(object);
}
void CloseIfAny(HANDLE file) {
  if (file) CloseHandle(file);
}
void FreeModuleIfAny(HMODULE module) {
  if (module) FreeLibrary(module);
}
void FreeBlockIfAny(HGLOBAL block) {
  if (block) GlobalFree(block);
}

struct Random {
  uint32_t state;
  uint32_t Next(uint32_t bound) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % bound;
  }
};

// Draws on a DC of its own and checks what it drew: the work that must come out right whatever the others do.
void PrivateDrawing(SharedSlots& slots, Random& random, std::atomic<int>& wrong) {
  HDC dc = MakeDrawingDc();
  const LOGPALETTE entries{0x300, 1, {{10, 20, 30, 0}}};
  HPALETTE palette = CreatePalette(&entries);
  HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  HRGN region = CreateRectRgn(0, 0, 3, 3);
  SelectClipRgn(dc, region);
  HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
  const RECT all{0, 0, 4, 4};
  FillRect(dc, &all, brush);
  const uint32_t green = 0x00FF00;
  const BITMAPINFO info = Header32(1, 1);
  StretchDIBits(dc, 1, 1, 1, 1, 0, 0, 1, 1, &green, &info, DIB_RGB_COLORS, SRCCOPY);
  HDC other = MakeDrawingDc();
  SetPixel(other, 0, 0, RGB(0, 0, 255));
  BitBlt(dc, 2, 2, 1, 1, other, 0, 0, SRCCOPY);
  if (GetPixel(dc, 0, 0) != RGB(200, 0, 0) || GetPixel(dc, 1, 1) != RGB(0, 255, 0) ||
      GetPixel(dc, 2, 2) != RGB(0, 0, 255) || GetPixel(dc, 3, 3) != RGB(0, 0, 0))
    ++wrong;
  // Objects another thread shares, selected while it may be deleting them.
  const int slot = static_cast<int>(random.Next(kSlots));
  SelectPalette(dc, static_cast<HPALETTE>(slots.palettes[slot].load()), FALSE);
  SelectClipRgn(dc, static_cast<HRGN>(slots.regions[slot].load()));
  SelectPalette(dc, oldPalette, FALSE);
  DeleteDC(other);
  DeleteDC(dc);
  DeleteObject(brush);
  DeleteObject(region);
  DeleteObject(palette);
}

// Uses a shared DC that another thread may delete meanwhile: each call either works or refuses the handle.
void SharedDrawing(SharedSlots& slots, Random& random) {
  HDC dc = slots.dcs[random.Next(kSlots)].load();
  HDC source = slots.dcs[random.Next(kSlots)].load();
  const RECT rect{0, 0, 2, 2};
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  BitBlt(dc, 1, 1, 2, 2, source, 0, 0, SRCCOPY);
  const uint32_t pixel = 0x808080;
  const BITMAPINFO info = Header32(1, 1);
  StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 1, 1, &pixel, &info, DIB_RGB_COLORS, SRCCOPY);
  SetPixel(dc, 3, 3, RGB(1, 1, 1));
  GetPixel(dc, 3, 3);
  BITMAP description;
  GetObjectA(slots.palettes[random.Next(kSlots)].load(), sizeof description, &description);
  SelectPalette(dc, static_cast<HPALETTE>(slots.palettes[random.Next(kSlots)].load()), FALSE);
  RealizePalette(dc);
  IntersectClipRect(dc, 0, 0, 4, 4);
}

// Reads through shared kernel handles that another thread may close or free meanwhile.
void SharedKernelUse(SharedSlots& slots, Random& random) {
  uint8_t buffer[16];
  DWORD read = 0;
  OVERLAPPED at{};
  ReadFile(slots.files[random.Next(kSlots)].load(), buffer, sizeof buffer, &read, &at);
  HMODULE module = slots.modules[random.Next(kSlots)].load();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(102), RT_BITMAP);
  SizeofResource(module, found);
  HGLOBAL resource = LoadResource(module, found);
  LockResource(resource);
  FreeResource(resource);
  HGLOBAL block = slots.blocks[random.Next(kSlots)].load();
  if (GlobalLock(block)) GlobalUnlock(block);
}

// Puts a new object into a slot, or empties one, deleting what was there.
void ReplaceShared(SharedSlots& slots, Random& random) {
  const int slot = static_cast<int>(random.Next(kSlots));
  const bool empty = random.Next(3) == 0;
  switch (random.Next(6)) {
    case 0:
      DeleteDcIfAny(slots.dcs[slot].exchange(empty ? nullptr : MakeDrawingDc()));
      break;
    case 1: {
      const LOGPALETTE entries{0x300, 1, {{1, 2, 3, 0}}};
      DeleteObjectIfAny(slots.palettes[slot].exchange(empty ? nullptr : CreatePalette(&entries)));
      break;
    }
    case 2:
      DeleteObjectIfAny(slots.regions[slot].exchange(empty ? nullptr : CreateRectRgn(0, 0, 2, 2)));
      break;
    case 3: {
      HANDLE file = empty ? nullptr
                          : CreateFileA(kFixtureDlls[0], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      CloseIfAny(slots.files[slot].exchange(file == INVALID_HANDLE_VALUE ? nullptr : file));
      break;
    }
    case 4:
      FreeModuleIfAny(slots.modules[slot].exchange(
          empty ? nullptr : LoadLibraryExA(kFixtureDlls[0], nullptr, LOAD_LIBRARY_AS_DATAFILE)));
      break;
    default:
      FreeBlockIfAny(slots.blocks[slot].exchange(empty ? nullptr : GlobalAlloc(GMEM_MOVEABLE, 32)));
      break;
  }
}

// Reads the newest trace entry while other threads record theirs.
void ReadTrace() {
  const int count = QdiagTraceCount();
  if (count == 0) return;
  const QdiagTraceEntry* entry = QdiagTraceAt(count - 1);
  std::this_thread::yield();  // a caller keeps the entry a while, as a test looking at it does
  volatile char first = entry ? entry->operation[0] : 0;
  (void)first;
}

// Runs the work on several threads at once, each with its own random sequence.
template <typename Work>
void OnThreads(int threads, Work work) {
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&work, t] {
      Random random{0x9E3779B9u * static_cast<uint32_t>(t + 1)};
      work(t, random);
    });
  }
  for (std::thread& thread : running) thread.join();
}

void EmptySlots(SharedSlots& slots) {
  for (int slot = 0; slot < kSlots; ++slot) {
    DeleteDcIfAny(slots.dcs[slot].exchange(nullptr));
    DeleteObjectIfAny(slots.palettes[slot].exchange(nullptr));
    DeleteObjectIfAny(slots.regions[slot].exchange(nullptr));
    CloseIfAny(slots.files[slot].exchange(nullptr));
    FreeModuleIfAny(slots.modules[slot].exchange(nullptr));
    FreeBlockIfAny(slots.blocks[slot].exchange(nullptr));
  }
}

class Threads : public ::testing::Test {
 protected:
  // The stock objects exist before the threads start; the slots start out empty.
  void SetUp() override {
    DeleteDC(MakeDrawingDc());
    before_ = TakeLiveCounts();
  }
  void TearDown() override {
    EmptySlots(slots_);
    // A block freed between one thread's GlobalLock and its GlobalUnlock keeps that lock counted, as every lock
    // left unreleased stays counted.
    before_.counts[QDIAG_GLOBAL_LOCK] = QdiagLiveCount(QDIAG_GLOBAL_LOCK);
    ExpectSameLiveCounts(before_);
  }
  SharedSlots slots_;
  LiveCounts before_;
};

TEST_F(Threads, GdiAndKernelObjectsCreatedUsedAndDeletedAtOnce) {
  std::atomic<int> wrong{0};
  OnThreads(kThreads, [this, &wrong](int, Random& random) {
    for (int round = 0; round < kRounds; ++round) {
      switch (random.Next(4)) {
        case 0: PrivateDrawing(slots_, random, wrong); break;
        case 1: SharedDrawing(slots_, random); break;
        case 2: SharedKernelUse(slots_, random); break;
        default: ReplaceShared(slots_, random); break;
      }
    }
  });
  EXPECT_EQ(wrong.load(), 0) << "drawings on private DCs came out wrong";
}

// The kernel calls take no lock for their whole duration: only the shared references keep a file, a module or a
// memory block alive under a call while another thread closes or frees it.
TEST_F(Threads, KernelHandlesClosedUnderCallsOnOtherThreads) {
  OnThreads(kThreads, [this](int thread, Random& random) {
    for (int round = 0; round < 20 * kRounds; ++round) {
      if (thread == 0 || random.Next(8) == 0) {
        const int slot = static_cast<int>(random.Next(kSlots));
        switch (random.Next(3)) {
          case 0: {
            HANDLE file = CreateFileA(kFixtureDlls[0], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            CloseIfAny(slots_.files[slot].exchange(file == INVALID_HANDLE_VALUE ? nullptr : file));
            break;
          }
          case 1:
            FreeModuleIfAny(
                slots_.modules[slot].exchange(LoadLibraryExA(kFixtureDlls[0], nullptr, LOAD_LIBRARY_AS_DATAFILE)));
            break;
          default:
            FreeBlockIfAny(slots_.blocks[slot].exchange(GlobalAlloc(GMEM_MOVEABLE, 32)));
            break;
        }
      } else {
        SharedKernelUse(slots_, random);
      }
    }
  });
}

// New memory DCs all hold the one stock 1 x 1 bitmap: drawing into it from many DCs at once takes turns on its
// pixels, and every drawing reads back what a 1-bit pixel can hold.
TEST_F(Threads, StockBitmapOfNewDcsDrawnFromManyThreads) {
  std::atomic<int> wrong{0};
  OnThreads(kThreads, [&wrong](int thread, Random& random) {
    HDC dc = CreateCompatibleDC(nullptr);
    const RECT all{0, 0, 1, 1};
    for (int round = 0; round < 20 * kRounds; ++round) {
      const COLORREF color = (thread + round) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
      switch (random.Next(3)) {
        case 0:
          SetPixel(dc, 0, 0, color);
          break;
        case 1:
          FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(color ? WHITE_BRUSH : BLACK_BRUSH)));
          break;
        default:
          BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, color ? WHITENESS : BLACKNESS);
          break;
      }
      const COLORREF seen = GetPixel(dc, 0, 0);
      if (seen != RGB(0, 0, 0) && seen != RGB(255, 255, 255)) ++wrong;
    }
    DeleteDC(dc);
  });
  EXPECT_EQ(wrong.load(), 0) << "the stock bitmap's pixel read back as neither of its colours";
}

// Threads drawing whole pictures into one DC at once take turns: each drawing lands whole, so the DC ends up
// holding one of them, not a mix.
TEST_F(Threads, OneDcDrawnWholeByManyThreadsAtOnce) {
  constexpr int kSide = 192;
  HDC dc = CreateCompatibleDC(nullptr);
  const BITMAPINFO info = Header32(kSide, -kSide);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, section);
  std::vector<std::vector<uint32_t>> pictures(kThreads);
  for (int t = 0; t < kThreads; ++t) pictures[t].assign(kSide * kSide, 0x102030u * static_cast<uint32_t>(t + 1));
  OnThreads(kThreads, [&](int thread, Random& random) {
    const BITMAPINFO picture = Header32(kSide, kSide);
    HBRUSH brush = CreateSolidBrush(RGB(thread * 30, 7, 9));
    const RECT all{0, 0, kSide, kSide};
    for (int round = 0; round < kRounds; ++round) {
      if (random.Next(4) == 0) {
        FillRect(dc, &all, brush);
      } else {
        StretchDIBits(dc, 0, 0, kSide, kSide, 0, 0, kSide, kSide, pictures[thread].data(), &picture, DIB_RGB_COLORS,
                      SRCCOPY);
      }
    }
    DeleteObject(brush);
  });
  const uint32_t* pixels = static_cast<const uint32_t*>(bits);
  int mixed = 0;
  for (int i = 1; i < kSide * kSide; ++i) mixed += (pixels[i] & 0xFFFFFF) != (pixels[0] & 0xFFFFFF);
  EXPECT_EQ(mixed, 0) << "pixels differ from the first: drawings were interleaved";
  SelectObject(dc, previous);
  DeleteObject(section);
  DeleteDC(dc);
}

// Two threads copying between the same two DCs in opposite directions at once never wait for each other in a
// circle, and each copy reads a part of its source that no one writes.
TEST_F(Threads, BlitsBothWaysBetweenTwoDcsAtOnce) {
  HDC dcs[2] = {MakeDrawingDc(), MakeDrawingDc()};
  const COLORREF colors[2] = {RGB(200, 10, 10), RGB(10, 10, 200)};
  for (int i = 0; i < 2; ++i) {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 2; ++x) SetPixel(dcs[i], x, y, colors[i]);
  }
  OnThreads(2, [&dcs](int thread, Random&) {
    for (int round = 0; round < 50 * kRounds; ++round)
      BitBlt(dcs[1 - thread], 2, 0, 2, 4, dcs[thread], 0, 0, SRCCOPY);
  });
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(GetPixel(dcs[i], 3, 3), colors[1 - i]) << "DC " << i;
    EXPECT_EQ(GetPixel(dcs[i], 0, 0), colors[i]) << "DC " << i;
  }
  DeleteDC(dcs[0]);
  DeleteDC(dcs[1]);
}

// Threads selecting one bitmap into DCs of their own at once: it lives in one DC at a time, so exactly one of them
// gets it; and a bitmap deleted while another thread selects it is either refused or kept until deselected.
TEST_F(Threads, OneBitmapSelectedAndDeletedFromManyThreads) {
  for (int round = 0; round < kRounds; ++round) {
    const BITMAPINFO info = Header32(2, 2);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    std::atomic<int> selected{0};
    HDC dcs[kThreads];
    for (HDC& dc : dcs) dc = CreateCompatibleDC(nullptr);
    OnThreads(kThreads, [&](int thread, Random&) {
      if (thread == kThreads - 1 && round % 2 == 1) {
        DeleteObject(bitmap);
        return;
      }
      if (SelectObject(dcs[thread], bitmap) != nullptr) {
        ++selected;
        SetPixel(dcs[thread], 1, 1, RGB(1, 2, 3));
      }
    });
    const int others = round % 2 == 1 ? kThreads - 1 : kThreads;
    if (round % 2 == 0) {
      EXPECT_EQ(selected.load(), 1) << "of " << others << " threads selecting it";
      DeleteObject(bitmap);
    } else {
      EXPECT_LE(selected.load(), 1) << "of " << others << " threads selecting it";
    }
    for (HDC dc : dcs) DeleteDC(dc);
  }
}

// Entries handed out by the trace stay readable while other threads record more.
TEST_F(Threads, TraceReadWhileOthersRecord) {
  QdiagTraceClear();
  QdiagTraceEnable(1);
  HDC dc = MakeDrawingDc();
  OnThreads(kThreads, [dc](int thread, Random&) {
    for (int round = 0; round < 100 * kRounds; ++round) {
      if (thread % 2 == 0) {
        GetDeviceCaps(dc, BITSPIXEL);
      } else {
        ReadTrace();
      }
    }
  });
  DeleteDC(dc);
  QdiagTraceEnable(0);
  QdiagTraceClear();
}

}  // namespace

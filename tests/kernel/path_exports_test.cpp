// The seven exports that take a path, given names that are no regular file: a FIFO or a pipe that nobody writes
// to, a device, a folder. Each must refuse at once; one that waits would hold its caller (and, for a GIF, every
// other thread's GIF drawing) for as long as the other end stays silent. Names are taken as the system spells
// them, the same on every road.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gif/gif_builder.h"
#include "support/canvas.h"
#include "support/files.h"
#include "support/live_counts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// A call that has not returned by then is waiting on the other end: the test then makes the other end give up,
// so that a regression fails instead of hanging the run.
constexpr auto kPatience = 3s;

struct PathExport {
  const char* name;
  const char* extension;  // the one the dispatching exports need to forward to it
  std::function<int(const char* path)> call;
};

std::vector<PathExport> PathExports(HDC dc) {
  return {
      {"QBMP_DrawFile", ".bmp", [dc](const char* p) { return QBMP_DrawFile(dc, p, 0, 0, 1, 0, 1, 0); }},
      {"QBMP_DrawFile32", ".bmp", [dc](const char* p) { return QBMP_DrawFile32(dc, p, 0, 0, 1, 0, 1, 0); }},
      {"QBMP_GetFileInfo", ".bmp",
       [](const char* p) {
         int w = 0, h = 0;
         return QBMP_GetFileInfo(p, &w, &h);
       }},
      {"QGIF_DrawFile", ".gif", [dc](const char* p) { return QGIF_DrawFile(dc, p, 0, 0); }},
      {"QGIF_GetFileInfo", ".gif",
       [](const char* p) {
         int w = 0, h = 0;
         return QGIF_GetFileInfo(p, &w, &h);
       }},
      {"QDIB_DrawFile of a .bmp name", ".bmp", [dc](const char* p) { return QDIB_DrawFile(dc, p, 0, 0, 1, 0, 1, 0); }},
      {"QDIB_DrawFile of a .gif name", ".gif", [dc](const char* p) { return QDIB_DrawFile(dc, p, 0, 0, 1, 0, 1, 0); }},
      {"QDIB_GetFileInfo of a .bmp name", ".bmp",
       [](const char* p) {
         int w = 0, h = 0;
         return QDIB_GetFileInfo(p, &w, &h);
       }},
      {"QDIB_GetFileInfo of a .gif name", ".gif",
       [](const char* p) {
         int w = 0, h = 0;
         return QDIB_GetFileInfo(p, &w, &h);
       }},
  };
}

// Runs calls on a thread of their own. When they are not done within kPatience, release is called (again and
// again, until they are) to make whatever they wait on give up. True when release was never needed.
bool FinishedWithoutRelease(const std::function<void()>& calls, const std::function<void()>& release) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread worker([&] {
    calls();
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    done.notify_all();
  });
  bool released = false;
  {
    std::unique_lock<std::mutex> lock(mutex);
    if (!done.wait_for(lock, kPatience, [&] { return finished; })) {
      released = true;
      while (!finished) {
        lock.unlock();
        release();
        lock.lock();
        done.wait_for(lock, 50ms, [&] { return finished; });
      }
    }
  }
  worker.join();
  return !released;
}

// A 2 x 2 GIF that QGIF_DrawFile draws.
std::vector<uint8_t> SmallGif() {
  return GifBuilder().Header().Screen(2, 2, {0xFF0000, 0x00FF00}).Image(2, 2, {0, 1, 1, 0}, 1).Trailer().bytes;
}

#ifndef _WIN32

// A FIFO in the working directory, removed with the object. Opening it for reading waits for a writer.
class Fifo {
 public:
  explicit Fifo(const std::string& name) : path_(name) {
    unlink(path_.c_str());
    made_ = mkfifo(path_.c_str(), 0600) == 0;
  }
  ~Fifo() { unlink(path_.c_str()); }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;
  bool made() const { return made_; }
  const char* path() const { return path_.c_str(); }
  // A writer that comes and goes: a reader waiting in its open gets in, and then reads the end of the data.
  void Release() const {
    const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }

 private:
  std::string path_;
  bool made_ = false;
};

TEST(PathExports, FifoWithoutAWriterIsRefusedAtOnce) {
  Canvas canvas(4, 4);
  for (const PathExport& e : PathExports(canvas.dc())) {
    SCOPED_TRACE(e.name);
    const Fifo fifo(std::string("silent-fifo") + e.extension);
    ASSERT_TRUE(fifo.made());
    const LiveCounts before = TakeLiveCounts();
    int result = -1;
    EXPECT_TRUE(FinishedWithoutRelease([&] { result = e.call(fifo.path()); }, [&] { fifo.Release(); }))
        << "waited for a writer";
    EXPECT_EQ(result, 0);
    ExpectSameLiveCounts(before);
  }
}

// A host loads its picture modules by name too; a FIFO in a module's place is no module, and no reason to wait.
TEST(PathExports, ModuleNamedByAFifoIsRefusedAtOnce) {
  const Fifo fifo("silent-module.dll");
  ASSERT_TRUE(fifo.made());
  HMODULE module = reinterpret_cast<HMODULE>(1);
  EXPECT_TRUE(FinishedWithoutRelease([&] { module = LoadLibraryExA(fifo.path(), nullptr, LOAD_LIBRARY_AS_DATAFILE); },
                                     [&] { fifo.Release(); }))
      << "waited for a writer";
  EXPECT_EQ(module, nullptr);
  if (module && module != reinterpret_cast<HMODULE>(1)) FreeLibrary(module);
}

// A FIFO whose writer is there but says nothing: the open would succeed, the read would wait.
TEST(PathExports, FifoWithASilentWriterIsRefusedAtOnce) {
  Canvas canvas(4, 4);
  for (const PathExport& e : PathExports(canvas.dc())) {
    SCOPED_TRACE(e.name);
    const Fifo fifo(std::string("quiet-fifo") + e.extension);
    ASSERT_TRUE(fifo.made());
    const int reader = open(fifo.path(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int writer = open(fifo.path(), O_WRONLY);
    ASSERT_GE(writer, 0);
    int result = -1;
    EXPECT_TRUE(FinishedWithoutRelease([&] { result = e.call(fifo.path()); },
                                       [&] {
                                         if (writer >= 0) close(writer);
                                         writer = -1;
                                       }))
        << "waited for the writer to write";
    EXPECT_EQ(result, 0);
    if (writer >= 0) close(writer);
    close(reader);
  }
}

TEST(PathExports, DevicesAndFoldersAreRefused) {
  Canvas canvas(4, 4);
  ASSERT_EQ(mkdir("folder.bmp", 0700) == 0 || errno == EEXIST, true);
  ASSERT_EQ(mkdir("folder.gif", 0700) == 0 || errno == EEXIST, true);
  for (const PathExport& e : PathExports(canvas.dc())) {
    SCOPED_TRACE(e.name);
    // /dev/zero reads without end; a link gives it the extension the dispatching exports look for.
    const std::string device = std::string("zeros") + e.extension;
    unlink(device.c_str());
    ASSERT_EQ(symlink("/dev/zero", device.c_str()), 0);
    EXPECT_EQ(e.call(device.c_str()), 0);
    unlink(device.c_str());
    EXPECT_EQ(e.call((std::string("folder") + e.extension).c_str()), 0);
  }
  rmdir("folder.bmp");
  rmdir("folder.gif");
}

// One GIF call that cannot open its file holds up no other thread's GIF drawing.
TEST(PathExports, SilentGifFileHoldsUpNoOtherGifDrawing) {
  const TempFile good("small.gif", SmallGif());
  const Fifo fifo("stuck.gif");
  ASSERT_TRUE(fifo.made());
  std::atomic<int> stuckResult{-1};
  std::thread stuck([&] {
    Canvas canvas(4, 4);
    stuckResult = QGIF_DrawFile(canvas.dc(), fifo.path(), 0, 0);
  });
  std::this_thread::sleep_for(100ms);  // give the first call the time to reach its open
  int goodResult = -1;
  EXPECT_TRUE(FinishedWithoutRelease(
      [&] {
        Canvas canvas(4, 4);
        goodResult = QGIF_DrawFile(canvas.dc(), good.path(), 0, 0);
      },
      [&] { fifo.Release(); }))
      << "the second drawing waited for the first";
  EXPECT_EQ(goodResult, 1);
  // Whatever the first call still waits on, it is released before the test ends.
  while (stuckResult == -1) {
    fifo.Release();
    std::this_thread::sleep_for(10ms);
  }
  stuck.join();
  EXPECT_EQ(stuckResult, 0);
}

// Linux names a file with a backslash in it as it is spelled: every road opens the same file, or none does.
TEST(PathExports, BackslashIsACharacterOfTheName) {
  const std::vector<uint8_t> bmp = ReadWholeFile("fixtures/square8.bmp");
  ASSERT_FALSE(bmp.empty());
  ASSERT_EQ(mkdir("backslash-folder", 0700) == 0 || errno == EEXIST, true);
  const auto write = [&bmp](const char* path) {
    FILE* file = fopen(path, "wb");
    ASSERT_NE(file, nullptr);
    fwrite(bmp.data(), 1, bmp.size(), file);
    fclose(file);
  };
  write("backslash-folder/x.bmp");
  const char* backslashed = "backslash-folder\\x.bmp";
  Canvas canvas(4, 4);
  for (int named : {0, 1}) {
    SCOPED_TRACE(named ? "a file named backslash-folder\\x.bmp exists too" : "only backslash-folder/x.bmp exists");
    if (named) write(backslashed);
    int w = 0, h = 0;
    EXPECT_EQ(QDIB_DrawFile(canvas.dc(), backslashed, 0, 0, 1, 0, 1, 0), named);
    EXPECT_EQ(QBMP_DrawFile32(canvas.dc(), backslashed, 0, 0, 1, 0, 1, 0), named);
    EXPECT_EQ(QDIB_GetFileInfo(backslashed, &w, &h), named);
  }
  unlink(backslashed);
  unlink("backslash-folder/x.bmp");
  rmdir("backslash-folder");
}

#else

// A pipe that this test serves and never writes to: a client's open connects at once, and its read waits.
class SilentPipe {
 public:
  explicit SilentPipe(const std::string& extension)
      : path_("\\\\.\\pipe\\qorvel-silent-" + std::to_string(GetCurrentProcessId()) + extension) {}
  ~SilentPipe() { Release(); }
  SilentPipe(const SilentPipe&) = delete;
  SilentPipe& operator=(const SilentPipe&) = delete;
  // A new instance waiting for a client: each open takes one.
  bool Listen() {
    HANDLE server = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                     PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    if (server == INVALID_HANDLE_VALUE) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    servers_.push_back(server);
    return true;
  }
  // The server goes away: a client's read fails.
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (HANDLE server : servers_) CloseHandle(server);
    servers_.clear();
  }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
  std::mutex mutex_;
  std::vector<HANDLE> servers_;
};

TEST(PathExports, PipeThatNobodyWritesToIsRefusedAtOnce) {
  Canvas canvas(4, 4);
  for (const PathExport& e : PathExports(canvas.dc())) {
    SCOPED_TRACE(e.name);
    SilentPipe pipe(e.extension);
    ASSERT_TRUE(pipe.Listen());
    const LiveCounts before = TakeLiveCounts();
    int result = -1;
    EXPECT_TRUE(FinishedWithoutRelease([&] { result = e.call(pipe.path()); }, [&] { pipe.Release(); }))
        << "waited for the pipe";
    EXPECT_EQ(result, 0);
    ExpectSameLiveCounts(before);
  }
}

// NUL is a device that opens on every system and reads as empty; it is no file either.
TEST(PathExports, DevicesAndFoldersAreRefused) {
  Canvas canvas(4, 4);
  ASSERT_TRUE(CreateDirectoryA("folder.bmp", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(CreateDirectoryA("folder.gif", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  for (const PathExport& e : PathExports(canvas.dc())) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.call((std::string("NUL") + e.extension).c_str()), 0);
    EXPECT_EQ(e.call((std::string("folder") + e.extension).c_str()), 0);
  }
  RemoveDirectoryA("folder.bmp");
  RemoveDirectoryA("folder.gif");
}

// One GIF call that waits on its file holds up no other thread's GIF drawing.
TEST(PathExports, SilentGifFileHoldsUpNoOtherGifDrawing) {
  const TempFile good("small.gif", SmallGif());
  SilentPipe pipe(".gif");
  ASSERT_TRUE(pipe.Listen());
  std::atomic<int> stuckResult{-1};
  std::thread stuck([&] {
    Canvas canvas(4, 4);
    stuckResult = QGIF_DrawFile(canvas.dc(), pipe.path(), 0, 0);
  });
  std::this_thread::sleep_for(100ms);
  int goodResult = -1;
  EXPECT_TRUE(FinishedWithoutRelease(
      [&] {
        Canvas canvas(4, 4);
        goodResult = QGIF_DrawFile(canvas.dc(), good.path(), 0, 0);
      },
      [&] { pipe.Release(); }))
      << "the second drawing waited for the first";
  EXPECT_EQ(goodResult, 1);
  while (stuckResult == -1) {
    pipe.Release();
    std::this_thread::sleep_for(10ms);
  }
  stuck.join();
  EXPECT_EQ(stuckResult, 0);
}

// Windows separates folders with either slash, on every road.
TEST(PathExports, BackslashSeparatesFolders) {
  Canvas canvas(4, 4);
  int w = 0, h = 0;
  EXPECT_EQ(QDIB_DrawFile(canvas.dc(), "fixtures\\square8.bmp", 0, 0, 1, 0, 1, 0), 1);
  EXPECT_EQ(QBMP_DrawFile32(canvas.dc(), "fixtures\\square8.bmp", 0, 0, 1, 0, 1, 0), 1);
  EXPECT_EQ(QDIB_GetFileInfo("fixtures\\square8.bmp", &w, &h), 1);
}

#endif

}  // namespace

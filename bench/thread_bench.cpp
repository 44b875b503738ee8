// How drawing scales with threads: 1, 4 and 8 threads at once, each pinned to a core of its own and drawing the
// same picture again and again into a 32-bit DIB section of its own DC, for a fixed time; the result is pictures a
// second over all threads, and its ratio to one thread's. Roads: QBMP_DrawFile32 of a 24-bit 1165 x 859 BMP file,
// QBMP_DrawMemFile of the same bytes in memory, and QGIF_DrawFile of gif_bench's padded photo and screenshot when
// they were made.
//
// Every thread's first and last drawing are compared with one drawn before on a single thread; the run stops when
// one differs. Other programs may share the machine, so each measurement is taken three times (rounds of all roads
// and counts in turn) and the best of the three is kept: the quietest.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "qorvel32.h"
#include "support/dib_section_dc.h"

namespace {

constexpr int kWidth = 1165;
constexpr int kHeight = 859;
constexpr int kRounds = 3;
constexpr double kSecondsPerMeasurement = 0.6;
const int kThreadCounts[] = {1, 4, 8};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "thread_bench: %s\n", message.c_str());
  std::exit(1);
}

void PutLe(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A bottom-up 24-bit BMP file image of smooth colour ramps with some noise, photo-like enough for a copy road.
std::vector<uint8_t> MakeBmp() {
  const uint32_t stride = (kWidth * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = stride * kHeight;
  std::vector<uint8_t> file = {'B', 'M'};
  PutLe(&file, 54 + pixelBytes, 4);
  PutLe(&file, 0, 4);
  PutLe(&file, 54, 4);
  PutLe(&file, 40, 4);
  PutLe(&file, kWidth, 4);
  PutLe(&file, kHeight, 4);
  PutLe(&file, 1, 2);
  PutLe(&file, 24, 2);
  PutLe(&file, BI_RGB, 4);
  PutLe(&file, pixelBytes, 4);
  for (int i = 0; i < 4; ++i) PutLe(&file, 0, 4);
  uint32_t noise = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>(noise >> 28);
      file.push_back(static_cast<uint8_t>((x * 255 / kWidth + n) & 255));
      file.push_back(static_cast<uint8_t>((y * 255 / kHeight + n) & 255));
      file.push_back(static_cast<uint8_t>(((x + y) * 127 / kWidth + n) & 255));
    }
    for (uint32_t pad = kWidth * 3; pad < stride; ++pad) file.push_back(0);
  }
  return file;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  std::fclose(file);
  return !bytes->empty();
}

// The size a GIF's logical screen gives its drawing (the first image of gif_bench's pictures fills it).
bool GifSize(const std::vector<uint8_t>& bytes, int* width, int* height) {
  if (bytes.size() < 10) return false;
  *width = bytes[6] | (bytes[7] << 8);
  *height = bytes[8] | (bytes[9] << 8);
  return *width > 0 && *height > 0;
}

struct Road {
  std::string name;
  int width, height;
  std::function<int(HDC)> draw;  // 1 when drawn
  std::vector<uint32_t> expected;
};

// What a DIB section holds, the unused top byte left out.
std::vector<uint32_t> Pixels(const DibSectionDc& target, int width, int height) {
  GdiFlush();
  const uint32_t* bits = static_cast<const uint32_t*>(target.bits());
  std::vector<uint32_t> pixels(bits, bits + static_cast<size_t>(width) * height);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// The cores this process may run on, in order.
std::vector<int> AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cores.push_back(c);
  return cores;
}

void PinTo(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// Pictures a second of `threads` threads drawing the road at once, every thread checked.
double Measure(const Road& road, int threads, const std::vector<int>& cores) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false}, stop{false};
  std::vector<long> drawn(static_cast<size_t>(threads), 0);
  std::vector<std::string> wrong(static_cast<size_t>(threads));
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      PinTo(cores[static_cast<size_t>(t) % cores.size()]);
      DibSectionDc target(road.width, road.height);
      auto check = [&](const char* which) {
        if (!target.bits()) {
          wrong[static_cast<size_t>(t)] = "no DIB section";
        } else if (Pixels(target, road.width, road.height) != road.expected) {
          wrong[static_cast<size_t>(t)] = std::string(which) + " drawing differs from the single-threaded one";
        }
      };
      std::memset(target.bits(), 0, static_cast<size_t>(road.width) * road.height * 4);
      if (road.draw(target.dc()) != 1) wrong[static_cast<size_t>(t)] = "not drawn";
      check("first");
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      long count = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        road.draw(target.dc());
        ++count;
      }
      drawn[static_cast<size_t>(t)] = count;
      check("last");
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  go.store(true);
  std::this_thread::sleep_for(std::chrono::duration<double>(kSecondsPerMeasurement));
  stop.store(true);
  const auto end = std::chrono::steady_clock::now();
  for (std::thread& thread : running) thread.join();
  for (int t = 0; t < threads; ++t)
    if (!wrong[static_cast<size_t>(t)].empty())
      Fail(road.name + " on " + std::to_string(threads) + " threads: " + wrong[static_cast<size_t>(t)]);
  long total = 0;
  for (long count : drawn) total += count;
  // The drawings still under way when the clock stopped count too: each thread's last one ends after it.
  return static_cast<double>(total) / std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main() {
  const std::vector<int> cores = AllowedCores();
  if (cores.empty()) Fail("no cores to run on");
  const std::string bmpPath = "thread-bench.bmp";
  static const std::vector<uint8_t> bmp = MakeBmp();
  if (FILE* out = std::fopen(bmpPath.c_str(), "wb")) {
    std::fwrite(bmp.data(), 1, bmp.size(), out);
    std::fclose(out);
  } else {
    Fail("cannot write " + bmpPath);
  }

  std::vector<Road> roads;
  roads.push_back({"QBMP_DrawFile32 BMP 24-bit", kWidth, kHeight,
                   [bmpPath](HDC dc) { return QBMP_DrawFile32(dc, bmpPath.c_str(), 0, 0, 1, 0, 1, 0); }, {}});
  roads.push_back({"QBMP_DrawMemFile BMP 24-bit", kWidth, kHeight,
                   [](HDC dc) { return QBMP_DrawMemFile(dc, bmp.data(), 0, 0, 1, 0, 1, 0); }, {}});
#ifdef QORVEL_GIF_BENCH_INPUTS
  for (const char* kind : {"photo_padded", "screenshot"}) {
    const std::string path = std::string(QORVEL_GIF_BENCH_INPUTS) + "/" + kind + ".gif";
    std::vector<uint8_t> bytes;
    int width = 0, height = 0;
    if (!ReadWholeFile(path, &bytes) || !GifSize(bytes, &width, &height)) Fail("cannot read " + path);
    roads.push_back({std::string("QGIF_DrawFile GIF ") + kind, width, height,
                     [path](HDC dc) { return QGIF_DrawFile(dc, path.c_str(), 0, 0); }, {}});
  }
#endif
  for (Road& road : roads) {
    DibSectionDc target(road.width, road.height);
    if (!target.bits()) Fail("no DIB section");
    std::memset(target.bits(), 0, static_cast<size_t>(road.width) * road.height * 4);
    if (road.draw(target.dc()) != 1) Fail(road.name + ": not drawn");
    road.expected = Pixels(target, road.width, road.height);
  }

  std::printf("Drawing from several threads at once, each thread its own DC and core (%zu cores to use), %.1f s a "
              "measurement, best of %d rounds\n",
              cores.size(), kSecondsPerMeasurement, kRounds);
  constexpr int kCounts = sizeof kThreadCounts / sizeof kThreadCounts[0];
  std::vector<std::vector<double>> best(roads.size(), std::vector<double>(kCounts, 0));
  for (int round = 0; round < kRounds; ++round) {
    for (size_t r = 0; r < roads.size(); ++r) {
      for (int c = 0; c < kCounts; ++c) best[r][c] = std::max(best[r][c], Measure(roads[r], kThreadCounts[c], cores));
    }
  }
  std::printf("  %-30s", "pictures/s (x one thread)");
  for (int threads : kThreadCounts) std::printf(" %10d thr%s     ", threads, threads == 1 ? " " : "s");
  std::printf("\n");
  for (size_t r = 0; r < roads.size(); ++r) {
    std::printf("  %-30s", roads[r].name.c_str());
    for (int c = 0; c < kCounts; ++c) std::printf(" %10.1f (%4.2fx)", best[r][c], best[r][c] / best[r][0]);
    std::printf("\n");
  }
  std::remove(bmpPath.c_str());
  return 0;
}

// Drawing GIFs from many threads at once: QGIF_DrawFile of the bench's photo-like pictures and screenshot into a
// 32-bit DIB section, each thread its own DC, on 1, 4 and 8 threads; and the decoding alone (the DIB rows from
// the bytes in memory), which shows how far the GIF road scales apart from the drawing that the platform does.
// Every thread's pixels are compared with giflib's after its runs; a difference stops the program. The summary
// gives pictures a second, the fastest of five runs, and each thread count's ratio to one thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gif/gif_dib.h"
#include "gif/gif_reader.h"
#include "gif_bench_input.h"
#include "giflib_decode.h"
#include "qorvel32.h"
#include "support/dib_section_dc.h"

namespace {

// Whether a top-down 32-bit section holds giflib's pixels.
bool SameAsGiflib(const Input& input, const DibSectionDc& target) {
  GdiFlush();
  const uint8_t* bits = static_cast<const uint8_t*>(target.bits());
  for (size_t k = 0; k < input.rgb.size() / 3; ++k) {
    const uint8_t* p = bits + 4 * k;
    if (p[2] != input.rgb[3 * k] || p[1] != input.rgb[3 * k + 1] || p[0] != input.rgb[3 * k + 2]) {
      fprintf(stderr, "%s: pixel (%zu, %zu) differs from giflib\n", input.kind, k % size_t(input.width),
              k / size_t(input.width));
      return false;
    }
  }
  return true;
}

// Whether bottom-up 24-bit DIB rows hold giflib's pixels.
bool RowsSameAsGiflib(const Input& input, const uint8_t* rows, const GifImageSize& size) {
  if (!rows || size.width != input.width || size.height != input.height) return false;
  for (int y = 0; y < input.height; ++y) {
    const uint8_t* row = rows + size_t(input.height - 1 - y) * size_t(size.stride);
    const uint8_t* expected = input.rgb.data() + 3 * size_t(y) * size_t(input.width);
    for (int x = 0; x < input.width; ++x)
      if (row[3 * x] != expected[3 * x + 2] || row[3 * x + 1] != expected[3 * x + 1] ||
          row[3 * x + 2] != expected[3 * x]) {
        fprintf(stderr, "%s: DIB rows differ from giflib at pixel (%d, %d)\n", input.kind, x, y);
        return false;
      }
  }
  return true;
}

// Runs work(thread, draws) on each of threads threads at once, released together; the wall time in seconds
// from the release to the last thread's end.
template <typename Work>
double RunTogether(int threads, int draws, Work work) {
  std::mutex lock;
  std::condition_variable released;
  bool go = false;
  std::atomic<int> ready{0};
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      {
        std::unique_lock<std::mutex> hold(lock);
        ++ready;
        released.wait(hold, [&] { return go; });
      }
      work(t, draws);
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> hold(lock);
    go = true;
  }
  released.notify_all();
  for (std::thread& thread : running) thread.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

enum Road { kDrawFile, kRowsOnly };
const char* const kRoadNames[] = {"QGIF_DrawFile", "rows only"};

// Pictures a second on threads threads, the fastest of five runs; 0 when a thread's pixels differ from giflib's.
double PicturesASecond(const Input& input, Road road, int threads, int draws) {
  std::vector<std::unique_ptr<DibSectionDc>> targets;
  for (int t = 0; t < threads; ++t) targets.push_back(std::make_unique<DibSectionDc>(input.width, input.height));
  std::vector<int> failures(size_t(threads), 0);
  double best = 0;
  for (int run = 0; run < 5; ++run) {
    const double seconds = RunTogether(threads, draws, [&](int t, int count) {
      for (int i = 0; i < count; ++i) {
        if (road == kDrawFile) {
          if (QGIF_DrawFile(targets[size_t(t)]->dc(), input.path.c_str(), 0, 0) != 1) ++failures[size_t(t)];
        } else {
          GifStream stream;
          OpenGifMemoryStream(&stream, input.bytes.data(), input.bytes.size());
          GifImageSize size{};
          uint8_t* rows = DecodeGifDibRowsFrom(&stream, kGifRasterLimit, &size);
          // The last picture of each thread is compared; the others only have to be there.
          if (!rows || (i == count - 1 && !RowsSameAsGiflib(input, rows, size))) ++failures[size_t(t)];
          ReleaseGifDibRows(rows);
        }
      }
    });
    best = std::max(best, double(threads) * draws / seconds);
  }
  for (int t = 0; t < threads; ++t) {
    if (failures[size_t(t)] != 0) return 0;
    if (road == kDrawFile && !SameAsGiflib(input, *targets[size_t(t)])) return 0;
  }
  return best;
}

}  // namespace

int main() {
  const char* kinds[] = {"photo", "photo_padded", "screenshot"};
  std::vector<Input> inputs(3);
  for (int i = 0; i < 3; ++i) {
    Input& input = inputs[size_t(i)];
    if (!LoadBenchInput(kinds[i], &input)) return 1;
    printf("%s: %d x %d, %zu bytes\n", input.kind, input.width, input.height, input.bytes.size());
  }
  const unsigned cores = std::thread::hardware_concurrency();
  printf("%u hardware threads; each thread draws into its own 32-bit DIB section\n\n", cores);
  printf("%-13s %-14s %12s %16s %16s\n", "pictures/s", "road", "1 thread", "4 threads", "8 threads");
  const int threadCounts[] = {1, 4, 8};
  for (const Input& input : inputs) {
    for (Road road : {kDrawFile, kRowsOnly}) {
      // About a quarter of a second a run on one thread.
      const double single = PicturesASecond(input, road, 1, 4);
      if (single <= 0) {
        fprintf(stderr, "%s: pixels differ from giflib: nothing timed\n", input.kind);
        return 1;
      }
      const int draws = std::max(4, int(single / 4));
      double rates[3] = {};
      for (int c = 0; c < 3; ++c) {
        rates[c] = PicturesASecond(input, road, threadCounts[c], draws);
        if (rates[c] <= 0) {
          fprintf(stderr, "%s: pixels differ from giflib on %d threads\n", input.kind, threadCounts[c]);
          return 1;
        }
      }
      printf("%-13s %-14s %12.1f %9.1f (%.2fx) %9.1f (%.2fx)\n", input.kind, kRoadNames[road], rates[0], rates[1],
             rates[1] / rates[0], rates[2], rates[2] / rates[0]);
    }
  }
  return 0;
}

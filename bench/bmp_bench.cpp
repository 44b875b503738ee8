// QBMP_DrawFile32 of a 4000 x 3000 BMP file, 8 and 24 bits, into a 32-bit DIB section, measured against its
// floor: a fresh block of the same size, the same three reads and one conversion pass into the section.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qorvel32.h"
#include "support/dib_section_dc.h"
#include "timing_reporter.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

void PutLe(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct BenchFile {
  std::string path;
  size_t pixelBytes;
};

// A bottom-up picture with a full colour table for 8 bits, written once per process.
BenchFile WriteBenchFile(int bits) {
  const uint32_t colors = bits == 8 ? 256 : 0;
  const size_t stride = (static_cast<size_t>(kWidth) * bits + 31) / 32 * 4;
  const size_t pixelBytes = stride * kHeight;
  const uint32_t offset = 54 + 4 * colors;
  std::vector<uint8_t> file;
  file.push_back('B');
  file.push_back('M');
  PutLe(&file, static_cast<uint32_t>(offset + pixelBytes), 4);
  PutLe(&file, 0, 4);
  PutLe(&file, offset, 4);
  PutLe(&file, 40, 4);
  PutLe(&file, kWidth, 4);
  PutLe(&file, kHeight, 4);
  PutLe(&file, 1, 2);
  PutLe(&file, static_cast<uint32_t>(bits), 2);
  PutLe(&file, BI_RGB, 4);
  PutLe(&file, static_cast<uint32_t>(pixelBytes), 4);
  for (int i = 0; i < 4; ++i) PutLe(&file, 0, 4);
  for (uint32_t i = 0; i < colors; ++i) PutLe(&file, i * 0x010203u, 4);
  for (size_t i = 0; i < pixelBytes; ++i) file.push_back(static_cast<uint8_t>(i * 7 + i / stride));
  const std::string path = "bmp-bench-" + std::to_string(bits) + ".bmp";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  return {path, pixelBytes};
}

const BenchFile& File(int bits) {
  static std::map<int, BenchFile> files;
  auto found = files.find(bits);
  if (found == files.end()) found = files.emplace(bits, WriteBenchFile(bits)).first;
  return found->second;
}

// What the DIB section holds after a drawing: one 32-bit pixel a picture pixel, top row first.
using Pixels = std::vector<uint32_t>;

void BM_DrawFile32(benchmark::State& state) {
  const BenchFile& file = File(static_cast<int>(state.range(0)));
  DibSectionDc target(kWidth, kHeight);
  for (auto _ : state) {
    if (QBMP_DrawFile32(target.dc(), file.path.c_str(), 0, 0, 1, 0, 1, 0) != 1) state.SkipWithError("not drawn");
    GdiFlush();
    benchmark::DoNotOptimize(target.bits());
  }
}

// The one conversion pass any drawing of the file into a 32-bit section makes: bottom-up rows of 8 bits through
// the colour table, or of 24 bits, into top-down 32-bit pixels.
void ConvertToTop32(const uint8_t* dib, int bits, uint32_t* out) {
  const uint8_t* rows = dib + 40 + (bits == 8 ? 4 * 256 : 0);
  const size_t stride = (static_cast<size_t>(kWidth) * bits + 31) / 32 * 4;
  uint32_t colors[256];
  if (bits == 8) {
    std::memcpy(colors, dib + 40, sizeof colors);
    for (uint32_t& color : colors) color &= 0xFFFFFF;
  }
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* in = rows + static_cast<size_t>(kHeight - 1 - y) * stride;
    uint32_t* row = out + static_cast<size_t>(y) * kWidth;
    if (bits == 8) {
      for (int x = 0; x < kWidth; ++x) row[x] = colors[in[x]];
    } else {
      // Four bytes at a time, the fourth masked off; the last pixel of a row is read alone, as it may end the block.
      for (int x = 0; x < kWidth - 1; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, in + 3 * x, 4);
        row[x] = pixel & 0xFFFFFF;
      }
      const uint8_t* last = in + 3 * (kWidth - 1);
      row[kWidth - 1] = uint32_t{last[0]} | uint32_t{last[1]} << 8 | uint32_t{last[2]} << 16;
    }
  }
}

// The floor: a fresh block of the file's size less its 14-byte header, the same three reads through the same
// file functions, and the one conversion pass. blockFromCHeap takes the block from malloc instead of
// GlobalAlloc, for comparing how the two take fresh memory.
bool FloorDraw(const BenchFile& file, int bits, bool blockFromCHeap, uint32_t* out) {
  const HANDLE handle =
      CreateFileA(file.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  uint8_t lead[58];
  DWORD got = 0;
  bool ok = ReadFile(handle, lead, 14, &got, nullptr) && got == 14 && ReadFile(handle, lead + 14, 44, &got, nullptr) &&
            got == 44;
  const uint32_t fileSize = uint32_t{lead[2]} | uint32_t{lead[3]} << 8 | uint32_t{lead[4]} << 16 |
                            uint32_t{lead[5]} << 24;
  const size_t blockSize = fileSize - 14;
  HGLOBAL memory = nullptr;
  uint8_t* block = nullptr;
  if (ok && blockFromCHeap) {
    block = static_cast<uint8_t*>(std::malloc(blockSize));
  } else if (ok) {
    memory = GlobalAlloc(GMEM_MOVEABLE, blockSize);
    block = memory ? static_cast<uint8_t*>(GlobalLock(memory)) : nullptr;
  }
  ok = block && ReadFile(handle, block + 44, fileSize - 58, &got, nullptr) && got == fileSize - 58;
  if (ok) {
    std::memcpy(block, lead + 14, 44);
    ConvertToTop32(block, bits, out);
  }
  if (blockFromCHeap) {
    std::free(block);
  } else if (memory) {
    GlobalUnlock(memory);
    GlobalFree(memory);
  }
  CloseHandle(handle);
  return ok;
}

void Floor(benchmark::State& state, bool blockFromCHeap) {
  const int bits = static_cast<int>(state.range(0));
  const BenchFile& file = File(bits);
  DibSectionDc target(kWidth, kHeight);
  for (auto _ : state) {
    if (!FloorDraw(file, bits, blockFromCHeap, static_cast<uint32_t*>(target.bits()))) state.SkipWithError("read");
    benchmark::DoNotOptimize(target.bits());
    benchmark::ClobberMemory();
  }
}

void BM_Floor(benchmark::State& state) { Floor(state, false); }
void BM_FloorCHeapBlock(benchmark::State& state) { Floor(state, true); }

BENCHMARK(BM_DrawFile32)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCHeapBlock)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// The export and the floor must put the same pixels into the section before either is timed.
bool SamePixels(int bits) {
  const BenchFile& file = File(bits);
  DibSectionDc drawn(kWidth, kHeight);
  DibSectionDc floor(kWidth, kHeight);
  if (!drawn.bits() || !floor.bits()) return false;
  const bool ok = QBMP_DrawFile32(drawn.dc(), file.path.c_str(), 0, 0, 1, 0, 1, 0) == 1 &&
                  FloorDraw(file, bits, false, static_cast<uint32_t*>(floor.bits()));
  GdiFlush();
  const auto* a = static_cast<const uint32_t*>(drawn.bits());
  const auto* b = static_cast<const uint32_t*>(floor.bits());
  for (size_t i = 0; ok && i < static_cast<size_t>(kWidth) * kHeight; ++i) {
    if ((a[i] & 0xFFFFFF) != b[i]) {
      std::fprintf(stderr, "%d bits: pixel %zu drawn %08X, floor %08X\n", bits, i, a[i], b[i]);
      return false;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (!SamePixels(8) || !SamePixels(24)) {
    std::fprintf(stderr, "QBMP_DrawFile32 and the floor differ: nothing timed\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The drawing time over the floor, for each depth.
  for (const char* bits : {"8", "24"}) {
    const double draw = reporter.Seconds("BM_DrawFile32/" + std::string(bits));
    const double floor = reporter.Seconds("BM_Floor/" + std::string(bits));
    const double cHeap = reporter.Seconds("BM_FloorCHeapBlock/" + std::string(bits));
    if (draw > 0 && floor > 0)
      std::printf("%s bits: QBMP_DrawFile32 %.2f ms, floor %.2f ms (with a C heap block %.2f ms): %.2f x floor\n",
                  bits, draw * 1e3, floor * 1e3, cHeap * 1e3, draw / floor);
  }
  benchmark::Shutdown();
  return 0;
}

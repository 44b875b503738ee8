// QBMP_DrawFile32 of a 4000 x 3000 BMP file, 8 and 24 bits, into a 32-bit DIB section, measured against its
// floor: a fresh block of the same size, the same three reads and one conversion pass into the section; and
// against the same with one block kept for the whole run. Both draw the same pixels before anything is timed.
//
// The floor of either depth is the read of the file plus one pass that writes the section's 4 bytes a pixel:
// for 24 bits a byte shuffle of each pixel's 3 bytes, for 8 bits a colour-table lookup of each index (the
// section is 4 times the size of the 8-bit pixel data, so the pass, not the read, is most of that floor). The
// floor's pass is plain SSSE3 and table code with ordinary stores; the library's own loops may beat it where
// the processor has wider ones, so a ratio below 1 is possible.
#include <benchmark/benchmark.h>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#if !defined(_WIN32)
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstdio>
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

#if defined(__x86_64__) || defined(__i386__)
// 24 to 32 bits four pixels at a time with one byte shuffle; the loop stops where a 16-byte load would leave the
// row, the rest go one by one.
__attribute__((target("ssse3"))) int Row24To32Shuffled(const uint8_t* in, uint32_t* out, int width) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  int x = 0;
  for (; 3 * (x + 4) + 4 <= 3 * width; x += 4) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi8(bytes, order));
  }
  return x;
}
#else
int Row24To32Shuffled(const uint8_t*, uint32_t*, int) { return 0; }
#endif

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
      for (int x = Row24To32Shuffled(in, row, kWidth); x < kWidth; ++x)
        row[x] = uint32_t{in[3 * x]} | uint32_t{in[3 * x + 1]} << 8 | uint32_t{in[3 * x + 2]} << 16;
    }
  }
}

// Where a floor's block comes from: fresh pages from the system for each drawing (a block as large as these is
// given back to the system when freed, by Windows' heap and by the C library alike), or one block of such pages
// kept for the whole run, the least any road can spend.
enum class FloorBlock { kFresh, kKept };

uint8_t* FreshPages(size_t bytes) {
#if defined(_WIN32)
  return static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
#else
  // Pages of 2 MiB where the system has them: with 4 KiB pages the read alone takes twice as long.
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(pages, bytes, MADV_HUGEPAGE);
#endif
  return static_cast<uint8_t*>(pages);
#endif
}

void FreePages(uint8_t* pages, size_t bytes) {
#if defined(_WIN32)
  (void)bytes;
  VirtualFree(pages, 0, MEM_RELEASE);
#else
  munmap(pages, bytes);
#endif
}

// The floor: a block of the file's size less its 14-byte header, the same three reads through the same file
// functions, and the one conversion pass.
bool FloorDraw(const BenchFile& file, int bits, FloorBlock from, uint32_t* out) {
  const HANDLE handle =
      CreateFileA(file.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  uint8_t lead[58];
  DWORD got = 0;
  bool ok = ReadFile(handle, lead, 14, &got, nullptr) && got == 14 && ReadFile(handle, lead + 14, 44, &got, nullptr) &&
            got == 44;
  const uint32_t fileSize =
      uint32_t{lead[2]} | uint32_t{lead[3]} << 8 | uint32_t{lead[4]} << 16 | uint32_t{lead[5]} << 24;
  const size_t blockSize = fileSize - 14;
  uint8_t* block = nullptr;
  if (ok && from == FloorBlock::kFresh) {
    block = FreshPages(blockSize);
  } else if (ok) {
    static uint8_t* const keptBlock = FreshPages(blockSize);  // the one file size of a run
    block = keptBlock;
  }
  ok = block && ReadFile(handle, block + 44, fileSize - 58, &got, nullptr) && got == fileSize - 58;
  if (ok) {
    std::memcpy(block, lead + 14, 44);
    ConvertToTop32(block, bits, out);
  }
  if (block && from == FloorBlock::kFresh) FreePages(block, blockSize);
  CloseHandle(handle);
  return ok;
}

void Floor(benchmark::State& state, FloorBlock from) {
  const int bits = static_cast<int>(state.range(0));
  const BenchFile& file = File(bits);
  DibSectionDc target(kWidth, kHeight);
  for (auto _ : state) {
    if (!FloorDraw(file, bits, from, static_cast<uint32_t*>(target.bits()))) state.SkipWithError("read");
    benchmark::DoNotOptimize(target.bits());
    benchmark::ClobberMemory();
  }
}

void BM_Floor(benchmark::State& state) { Floor(state, FloorBlock::kFresh); }
void BM_FloorKeptBlock(benchmark::State& state) { Floor(state, FloorBlock::kKept); }

BENCHMARK(BM_DrawFile32)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorKeptBlock)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

// The export and the floor must put the same pixels into the section before either is timed.
bool SamePixels(int bits) {
  const BenchFile& file = File(bits);
  DibSectionDc drawn(kWidth, kHeight);
  DibSectionDc floor(kWidth, kHeight);
  if (!drawn.bits() || !floor.bits()) return false;
  const bool ok = QBMP_DrawFile32(drawn.dc(), file.path.c_str(), 0, 0, 1, 0, 1, 0) == 1 &&
                  FloorDraw(file, bits, FloorBlock::kFresh, static_cast<uint32_t*>(floor.bits()));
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
  std::vector<char*> arguments = WithRepetitions(argc, argv, 3);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The drawing time over the floor, for each depth.
  for (const char* bits : {"8", "24"}) {
    const double draw = reporter.Seconds("BM_DrawFile32/" + std::string(bits));
    const double floor = reporter.Seconds("BM_Floor/" + std::string(bits));
    const double kept = reporter.Seconds("BM_FloorKeptBlock/" + std::string(bits));
    if (draw > 0 && floor > 0 && kept > 0)
      std::printf("%s bits: QBMP_DrawFile32 %.2f ms, floor (read + one pass writing 4 bytes a pixel) %.2f ms (%.2f x), "
                  "floor with a kept block %.2f ms (%.2f x)\n",
                  bits, draw * 1e3, floor * 1e3, draw / floor, kept * 1e3, draw / kept);
  }
  benchmark::Shutdown();
  return 0;
}

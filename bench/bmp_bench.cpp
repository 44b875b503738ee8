// QBMP_DrawFile32 of a 4000 x 3000 BMP file, 8 and 24 bits, into a 32-bit DIB section, measured against the
// floor of the same work without decoding: reading the whole file and one memcpy of its pixel bytes.
#include <benchmark/benchmark.h>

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

void BM_DrawFile32(benchmark::State& state) {
  const BenchFile& file = File(static_cast<int>(state.range(0)));
  DibSectionDc target(kWidth, kHeight);
  for (auto _ : state) {
    if (QBMP_DrawFile32(target.dc(), file.path.c_str(), 0, 0, 1, 0, 1, 0) != 1) state.SkipWithError("not drawn");
    GdiFlush();
    benchmark::DoNotOptimize(target.bits());
  }
}

// The least any drawing of the file can do: read it whole, then move its pixel bytes once.
void BM_Floor(benchmark::State& state) {
  const BenchFile& file = File(static_cast<int>(state.range(0)));
  std::vector<uint8_t> whole;
  std::vector<uint8_t> target(file.pixelBytes);
  for (auto _ : state) {
    std::FILE* in = std::fopen(file.path.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    whole.resize(static_cast<size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    if (std::fread(whole.data(), 1, whole.size(), in) != whole.size()) state.SkipWithError("short read");
    std::fclose(in);
    std::memcpy(target.data(), whole.data() + whole.size() - file.pixelBytes, file.pixelBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_DrawFile32)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The drawing time over the floor, for each depth.
  for (const char* bits : {"8", "24"}) {
    const double draw = reporter.Seconds("BM_DrawFile32/" + std::string(bits));
    const double floor = reporter.Seconds("BM_Floor/" + std::string(bits));
    if (draw > 0 && floor > 0) std::printf("%s bits: QBMP_DrawFile32 / floor = %.2f\n", bits, draw / floor);
  }
  benchmark::Shutdown();
  return 0;
}

// How close unscaled StretchDIBits into a 32-bit DIB section comes to memory bandwidth: a 24-bit and an 8-bit
// picture of 2048 x 1536 against memcpy of the destination's bytes and pixman doing the same conversion.
// Prints each blit's time as a multiple of the memcpy floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qorvel32.h"
#include "support/dib_section_dc.h"
#include "timing_reporter.h"

#ifdef QORVEL_BENCH_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;

struct Picture {
  std::vector<uint8_t> info = std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::vector<uint8_t> bits;
  int stride = 0;
  BITMAPINFO* header() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
};

Picture MakePicture(int bitCount) {
  Picture picture;
  BITMAPINFOHEADER& h = picture.header()->bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = kWidth;
  h.biHeight = kHeight;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = BI_RGB;
  RGBQUAD* table = picture.header()->bmiColors;
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  picture.stride = ((kWidth * bitCount + 31) / 32) * 4;
  picture.bits.resize(static_cast<size_t>(picture.stride) * kHeight);
  for (size_t i = 0; i < picture.bits.size(); ++i) picture.bits[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  return picture;
}

void BM_StretchDIBits(benchmark::State& state, int bitCount) {
  Picture picture = MakePicture(bitCount);
  DibSectionDc target(kWidth, kHeight);
  for (auto _ : state) {
    StretchDIBits(target.dc(), 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, picture.bits.data(), picture.header(),
                  DIB_RGB_COLORS, SRCCOPY);
    benchmark::DoNotOptimize(target.bits());
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kWidth * kHeight * 4);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(size_t{kWidth} * kHeight * 4, 1), to(size_t{kWidth} * kHeight * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * kWidth * kHeight * 4);
}

#ifdef QORVEL_BENCH_PIXMAN
void BM_Pixman(benchmark::State& state, int bitCount) {
  Picture picture = MakePicture(bitCount);
  std::vector<uint32_t> out(size_t{kWidth} * kHeight);
  // pixman's images are top-down; the pixels are what they are, the conversion is what is measured.
  pixman_image_t* source = pixman_image_create_bits(bitCount == 24 ? PIXMAN_r8g8b8 : PIXMAN_c8, kWidth, kHeight,
                                                    reinterpret_cast<uint32_t*>(picture.bits.data()), picture.stride);
  pixman_indexed_t indexed{};
  if (bitCount == 8) {
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& q = picture.header()->bmiColors[i];
      indexed.rgba[i] = 0xFF000000u | (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    }
    pixman_image_set_indexed(source, &indexed);
  }
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, out.data(), kWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, dest, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(out.data());
  }
  pixman_image_unref(dest);
  pixman_image_unref(source);
  state.SetBytesProcessed(int64_t{state.iterations()} * kWidth * kHeight * 4);
}
BENCHMARK_CAPTURE(BM_Pixman, rgb24_to_xrgb32, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pixman, indexed8_to_xrgb32, 8)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StretchDIBits, rgb24_to_xrgb32, 24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StretchDIBits, indexed8_to_xrgb32, 8)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Every benchmark's time as a multiple of memcpy's.
  const double floor = reporter.Seconds("BM_Memcpy");
  if (floor > 0) {
    std::printf("\nTime as a multiple of memcpy of the %d x %d x 4 destination bytes:\n", kWidth, kHeight);
    for (const auto& [name, seconds] : reporter.AllSeconds()) {
      std::printf("  %-45s %6.2fx\n", name.c_str(), seconds / floor);
    }
  }
  benchmark::Shutdown();
  return 0;
}

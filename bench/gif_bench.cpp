// The first image of a photo-like and a flat-graphics 2000 x 1500 GIF, decoded from the same bytes in memory
// by this library's decoder, by giflib (record loop, DGifGetLine, palette lookup to RGB rows) and by
// stb_image (RGB), with the time per image and the ratios to each peer printed at the end.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "giflib_decode.h"
#include "timing_reporter.h"

namespace {

constexpr int kWidth = 2000;
constexpr int kHeight = 1500;

int WriteToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

// Encodes 8-bit indices with giflib's own encoder.
std::vector<uint8_t> EncodeGif(const std::vector<uint8_t>& indices, const std::vector<GifColorType>& palette) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  ColorMapObject* map = GifMakeMapObject(int(palette.size()), palette.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr);
  for (int y = 0; y < kHeight; ++y)
    EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + size_t(y) * kWidth), kWidth);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

// A photograph stand-in: smooth light and colour fields with grain, reduced to a 6x7x6 colour cube with
// Floyd-Steinberg error diffusion, as photo GIFs are made.
std::vector<uint8_t> PhotoGif() {
  std::vector<GifColorType> palette;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 7; ++g)
      for (int b = 0; b < 6; ++b) palette.push_back({uint8_t(r * 51), uint8_t(g * 255 / 6), uint8_t(b * 51)});
  while (palette.size() < 256) palette.push_back({128, 128, 128});
  std::mt19937 random(42);
  std::normal_distribution<float> grain(0.0f, 6.0f);
  std::vector<float> error(size_t(kWidth + 2) * 2 * 3, 0.0f);
  std::vector<uint8_t> indices(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    float* current = error.data() + size_t(y % 2) * (kWidth + 2) * 3;
    float* next = error.data() + size_t((y + 1) % 2) * (kWidth + 2) * 3;
    for (int i = 0; i < (kWidth + 2) * 3; ++i) next[i] = 0.0f;
    for (int x = 0; x < kWidth; ++x) {
      const float fx = float(x) / kWidth, fy = float(y) / kHeight;
      float rgb[3] = {
          128 + 90 * std::sin(6.0f * fx + 2.0f * std::sin(5.0f * fy)) + grain(random),
          120 + 80 * std::sin(4.0f * fy + 3.0f * fx * fy) + grain(random),
          110 + 100 * std::cos(3.0f * fx - 7.0f * fy * fy) + grain(random),
      };
      int q[3];
      for (int c = 0; c < 3; ++c) {
        float v = rgb[c] + current[(x + 1) * 3 + c];
        v = v < 0 ? 0 : v > 255 ? 255 : v;
        const int levels = c == 1 ? 6 : 5;
        q[c] = int(std::lround(v * levels / 255.0f));
        const float e = v - float(q[c]) * 255.0f / float(levels);
        current[(x + 2) * 3 + c] += e * 7 / 16;
        next[x * 3 + c] += e * 3 / 16;
        next[(x + 1) * 3 + c] += e * 5 / 16;
        next[(x + 2) * 3 + c] += e * 1 / 16;
      }
      indices[size_t(y) * kWidth + size_t(x)] = uint8_t((q[0] * 7 + q[1]) * 6 + q[2]);
    }
  }
  return EncodeGif(indices, palette);
}

// Flat graphics: bands, boxes and discs in 16 colours, no dithering.
std::vector<uint8_t> FlatGif() {
  std::vector<GifColorType> palette;
  for (int i = 0; i < 16; ++i) palette.push_back({uint8_t(i * 17), uint8_t(255 - i * 13), uint8_t((i * 71) & 255)});
  std::vector<uint8_t> indices(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int v = (y / 150) % 3;
      if (x > 200 + y / 4 && x < 900 && y > 100 && y < 1200) v = 5;
      const int dx = x - 1400, dy = y - 700;
      if (dx * dx + dy * dy < 400 * 400) v = 9 + (dx * dx + dy * dy) / 40000;
      if ((x / 40 + y / 40) % 17 == 0 && y > 1300) v = 15;
      indices[size_t(y) * kWidth + size_t(x)] = uint8_t(v);
    }
  return EncodeGif(indices, palette);
}

const std::vector<uint8_t>& Input(const std::string& kind) {
  static const std::vector<uint8_t> photo = PhotoGif();
  static const std::vector<uint8_t> flat = FlatGif();
  return kind == "photo" ? photo : flat;
}

void Qorvel(benchmark::State& state, const std::string& kind) {
  const std::vector<uint8_t>& bytes = Input(kind);
  for (auto _ : state) {
    GifStream stream;
    OpenGifMemoryStream(&stream, bytes.data(), bytes.size());
    int width = 0, height = 0;
    uint8_t* raster = DecodeGifStream(&stream, &width, &height, kGifRasterLimit);
    if (!raster || width != kWidth || height != kHeight) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(raster);
    free(raster);
  }
}

void Giflib(benchmark::State& state, const std::string& kind) {
  const std::vector<uint8_t>& bytes = Input(kind);
  std::vector<uint8_t> rgb;
  std::vector<GifPixelType> rows;
  for (auto _ : state) {
    int width = 0, height = 0;
    if (!GiflibFirstImage(bytes.data(), bytes.size(), &width, &height, &rgb, &rows)) state.SkipWithError("giflib");
    benchmark::DoNotOptimize(rgb.data());
  }
}

void Stb(benchmark::State& state, const std::string& kind) {
  const std::vector<uint8_t>& bytes = Input(kind);
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 3);
    if (!pixels) state.SkipWithError("stb_image");
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Same pixels from every decoder before anything is timed.
  for (const char* kind : {"photo", "flat"}) {
    const std::vector<uint8_t>& bytes = Input(kind);
    GifStream stream;
    OpenGifMemoryStream(&stream, bytes.data(), bytes.size());
    int width = 0, height = 0;
    uint8_t* raster = DecodeGifStream(&stream, &width, &height, kGifRasterLimit);
    std::vector<uint8_t> rgb;
    std::vector<GifPixelType> rows;
    int w = 0, h = 0;
    const bool same = raster && GiflibFirstImage(bytes.data(), bytes.size(), &w, &h, &rgb, &rows) &&
                      std::equal(rgb.begin(), rgb.end(), raster);
    free(raster);
    printf("%s: %zu bytes, decoders agree: %s\n", kind, bytes.size(), same ? "yes" : "NO");
    if (!same) return 1;
  }
  for (const char* kind : {"photo", "flat"}) {
    benchmark::RegisterBenchmark((std::string("qorvel/") + kind).c_str(), Qorvel, std::string(kind))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("giflib/") + kind).c_str(), Giflib, std::string(kind))->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("stb_image/") + kind).c_str(), Stb, std::string(kind))->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* kind : {"photo", "flat"}) {
    const double ours = reporter.Seconds(std::string("qorvel/") + kind);
    const double giflib = reporter.Seconds(std::string("giflib/") + kind);
    const double stb = reporter.Seconds(std::string("stb_image/") + kind);
    if (ours <= 0) continue;
    printf("%-6s qorvel %.2f ms, giflib %.2f ms (%.2fx), stb_image %.2f ms (%.2fx)\n", kind, ours * 1e3, giflib * 1e3,
           giflib / ours, stb * 1e3, stb / ours);
  }
  benchmark::Shutdown();
  return 0;
}

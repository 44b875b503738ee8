// The first image of three GIFs made with ImageMagick (plasma fractals standing in for photos, one of them of a
// width whose DIB rows take pad bytes, and a UI screenshot), four ways in one run: this library's decoder from the bytes in memory (DecodeGifStream), the road a
// host calls (QGIF_DrawFile from the file into a 32-bit DIB section), giflib's decode and stb_image's. Every road's
// pixels are compared with giflib's before anything is timed; the run stops when one differs. The summary gives
// Mpixel/s and the export's ratios to the peers and to the decoder alone.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "giflib_decode.h"
#include "qorvel32.h"
#include "support/dib_section_dc.h"
#include "timing_reporter.h"

namespace {

struct Input {
  const char* kind;
  std::string path;
  std::vector<uint8_t> bytes;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // giflib's pixels, top row first
};

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  fclose(file);
  return !bytes->empty();
}

std::vector<Input>& Inputs() {
  static std::vector<Input> inputs(3);
  return inputs;
}

// The first difference between rgb and a candidate's pixels, or -1: pixel k of the candidate is at k x step
// bytes, its channels at red, green and blue.
long FirstDifference(const std::vector<uint8_t>& rgb, const uint8_t* pixels, int step, int red, int green, int blue) {
  for (size_t k = 0; k < rgb.size() / 3; ++k) {
    const uint8_t* p = pixels + k * size_t(step);
    if (p[red] != rgb[3 * k] || p[green] != rgb[3 * k + 1] || p[blue] != rgb[3 * k + 2]) return long(k);
  }
  return -1;
}

bool Report(const Input& input, const char* road, long difference) {
  if (difference < 0) return true;
  fprintf(stderr, "%s: %s differs from giflib at pixel (%ld, %ld)\n", input.kind, road, difference % input.width,
          difference / input.width);
  return false;
}

// Loads the inputs and checks every road's pixels against giflib's.
bool PrepareAndCheck() {
  const char* kinds[] = {"photo", "photo_padded", "screenshot"};
  for (int i = 0; i < 3; ++i) {
    Input& input = Inputs()[size_t(i)];
    input.kind = kinds[i];
    input.path = std::string(QORVEL_GIF_BENCH_INPUTS) + "/" + kinds[i] + ".gif";
    std::vector<GifPixelType> indexRows;
    if (!ReadWholeFile(input.path, &input.bytes) ||
        !GiflibFirstImage(input.bytes.data(), input.bytes.size(), &input.width, &input.height, &input.rgb,
                          &indexRows)) {
      fprintf(stderr, "%s: cannot read or decode %s\n", input.kind, input.path.c_str());
      return false;
    }
    printf("%s: %s, %d x %d, %zu bytes\n", input.kind, input.path.c_str(), input.width, input.height,
           input.bytes.size());

    GifStream stream;
    OpenGifMemoryStream(&stream, input.bytes.data(), input.bytes.size());
    int width = 0, height = 0;
    uint8_t* raster = DecodeGifStream(&stream, &width, &height, kGifRasterLimit);
    const bool decoded = raster && width == input.width && height == input.height &&
                         Report(input, "DecodeGifStream", FirstDifference(input.rgb, raster, 3, 0, 1, 2));
    free(raster);
    if (!decoded) return false;

    int channels = 0;
    stbi_uc* stb = stbi_load_from_memory(input.bytes.data(), int(input.bytes.size()), &width, &height, &channels, 3);
    const bool stbSame = stb && width == input.width && height == input.height &&
                         Report(input, "stb_image", FirstDifference(input.rgb, stb, 3, 0, 1, 2));
    stbi_image_free(stb);
    if (!stbSame) return false;

    DibSectionDc target(input.width, input.height);  // top-down, blue, green, red, unused
    if (!target.bits()) return false;
    memset(target.bits(), 0x5A, size_t(input.width) * size_t(input.height) * 4);
    const bool drawn = QGIF_DrawFile(target.dc(), input.path.c_str(), 0, 0) == 1;
    GdiFlush();
    if (!drawn || !Report(input, "QGIF_DrawFile",
                          FirstDifference(input.rgb, static_cast<const uint8_t*>(target.bits()), 4, 2, 1, 0)))
      return false;
  }
  return true;
}

void SetPixelRate(benchmark::State& state, const Input& input) {
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(input.width) * input.height * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void Decode(benchmark::State& state, const Input* input) {
  for (auto _ : state) {
    GifStream stream;
    OpenGifMemoryStream(&stream, input->bytes.data(), input->bytes.size());
    int width = 0, height = 0;
    uint8_t* raster = DecodeGifStream(&stream, &width, &height, kGifRasterLimit);
    if (!raster) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(raster);
    free(raster);
  }
  SetPixelRate(state, *input);
}

void DrawFile(benchmark::State& state, const Input* input) {
  DibSectionDc target(input->width, input->height);
  for (auto _ : state) {
    if (QGIF_DrawFile(target.dc(), input->path.c_str(), 0, 0) != 1) state.SkipWithError("not drawn");
    GdiFlush();
    benchmark::DoNotOptimize(target.bits());
  }
  SetPixelRate(state, *input);
}

void Giflib(benchmark::State& state, const Input* input) {
  std::vector<uint8_t> rgb;
  std::vector<GifPixelType> rows;
  for (auto _ : state) {
    int width = 0, height = 0;
    if (!GiflibFirstImage(input->bytes.data(), input->bytes.size(), &width, &height, &rgb, &rows))
      state.SkipWithError("giflib");
    benchmark::DoNotOptimize(rgb.data());
  }
  SetPixelRate(state, *input);
}

void Stb(benchmark::State& state, const Input* input) {
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(input->bytes.data(), int(input->bytes.size()), &width, &height, &channels, 3);
    if (!pixels) state.SkipWithError("stb_image");
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  SetPixelRate(state, *input);
}

}  // namespace

int main(int argc, char** argv) {
  if (!PrepareAndCheck()) {
    fprintf(stderr, "pixels differ or inputs missing: nothing timed\n");
    return 1;
  }
  printf("every road gives giflib's pixels\n");
  const char* roads[] = {"decode", "drawfile", "giflib", "stb_image"};
  void (*functions[])(benchmark::State&, const Input*) = {Decode, DrawFile, Giflib, Stb};
  for (const Input& input : Inputs())
    for (int r = 0; r < 4; ++r)
      benchmark::RegisterBenchmark((std::string(roads[r]) + "/" + input.kind).c_str(), functions[r], &input)
          ->Unit(benchmark::kMillisecond);
  std::vector<char*> arguments = WithRepetitions(argc, argv, 5);
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  printf("\n%-13s %9s %9s %9s %9s   QGIF_DrawFile: x giflib, x stb_image, / decode\n", "Mpixel/s", "decode",
         "drawfile", "giflib", "stb_image");
  for (const Input& input : Inputs()) {
    double seconds[4];
    for (int r = 0; r < 4; ++r) seconds[r] = reporter.Seconds(std::string(roads[r]) + "/" + input.kind);
    if (seconds[1] <= 0) continue;
    const double mpixels = double(input.width) * input.height * 1e-6;
    printf("%-13s", input.kind);
    for (double s : seconds) printf(" %9.1f", s > 0 ? mpixels / s : 0.0);
    printf("   %.2fx %.2fx %.2f\n", seconds[2] / seconds[1], seconds[3] / seconds[1],
           seconds[0] > 0 ? seconds[1] / seconds[0] : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}

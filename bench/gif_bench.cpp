// The first image of three GIFs made with ImageMagick (plasma fractals standing in for photos, one of them of a
// width whose DIB rows take pad bytes, and a UI screenshot), in one run: this library's decoder from the bytes in
// memory (DecodeGifStream), the road a host calls (QGIF_DrawFile from the file into a 32-bit DIB section),
// giflib's decode and stb_image's; and the export's road step by step: reading the file as the stream reader does,
// decoding from memory into the final DIB rows, and the StretchDIBits of those rows. Every road's pixels are
// compared with giflib's before anything is timed; the run stops when one differs. The summary gives Mpixel/s,
// the export's ratios to the peers and to the decoder alone, and the steps' shares of the export's time.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gif/gif_dib.h"
#include "gif/gif_reader.h"
#include "gif_bench_input.h"
#include "giflib_decode.h"
#include "qorvel32.h"
#include "support/dib_section_dc.h"
#include "timing_reporter.h"

namespace {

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
    if (!LoadBenchInput(kinds[i], &input)) return false;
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

    OpenGifMemoryStream(&stream, input.bytes.data(), input.bytes.size());
    GifImageSize size{};
    uint8_t* rows = DecodeGifDibRowsFrom(&stream, kGifRasterLimit, &size);
    bool rowsSame = rows && size.width == input.width && size.height == input.height;
    for (int y = 0; rowsSame && y < input.height; ++y) {
      const uint8_t* row = rows + size_t(input.height - 1 - y) * size_t(size.stride);
      const std::vector<uint8_t> expected(input.rgb.begin() + 3 * ptrdiff_t(y) * input.width,
                                          input.rgb.begin() + 3 * ptrdiff_t(y + 1) * input.width);
      const long difference = FirstDifference(expected, row, 3, 2, 1, 0);
      if (difference >= 0) {
        fprintf(stderr, "%s: DIB rows differ from giflib at pixel (%ld, %d)\n", input.kind, difference, y);
        rowsSame = false;
      }
    }
    ReleaseGifDibRows(rows);
    if (!rowsSame) return false;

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

// The export's steps. Reading: the whole file through a file stream, as the stream reader takes it.
void ReadFile(benchmark::State& state, const Input* input) {
  for (auto _ : state) {
    FILE* file = fopen(input->path.c_str(), "rb");
    if (!file) state.SkipWithError("cannot open");
    GifStream stream;
    if (!OpenGifFileStream(&stream, file)) state.SkipWithError("cannot tell the length");
    size_t bytes = 0;
    while (GifRefill(&stream)) bytes += size_t(stream.end - stream.next);
    fclose(file);
    if (bytes != input->bytes.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(bytes);
  }
  SetPixelRate(state, *input);
}

// Decoding from memory into the DIB rows that the export draws, in a block of the call's own.
void DibRows(benchmark::State& state, const Input* input) {
  for (auto _ : state) {
    GifStream stream;
    OpenGifMemoryStream(&stream, input->bytes.data(), input->bytes.size());
    GifImageSize size{};
    uint8_t* rows = DecodeGifDibRowsFrom(&stream, kGifRasterLimit, &size);
    if (!rows) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(rows);
    ReleaseGifDibRows(rows);
  }
  SetPixelRate(state, *input);
}

// Drawing those rows as the export does: one StretchDIBits of a bottom-up 24-bit DIB into the DIB section.
void Stretch(benchmark::State& state, const Input* input) {
  GifStream stream;
  OpenGifMemoryStream(&stream, input->bytes.data(), input->bytes.size());
  GifImageSize size{};
  uint8_t* rows = DecodeGifDibRowsFrom(&stream, kGifRasterLimit, &size);
  if (!rows) state.SkipWithError("decode failed");
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = input->width;
  info.bmiHeader.biHeight = input->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  DibSectionDc target(input->width, input->height);
  for (auto _ : state) {
    StretchDIBits(target.dc(), 0, 0, input->width, input->height, 0, 0, input->width, input->height, rows, &info,
                  DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    benchmark::DoNotOptimize(target.bits());
  }
  ReleaseGifDibRows(rows);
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
  const char* roads[] = {"decode", "drawfile", "giflib", "stb_image", "read", "rows", "stretchdibits"};
  void (*functions[])(benchmark::State&, const Input*) = {Decode, DrawFile, Giflib, Stb, ReadFile, DibRows, Stretch};
  for (const Input& input : Inputs())
    for (int r = 0; r < 7; ++r)
      benchmark::RegisterBenchmark((std::string(roads[r]) + "/" + input.kind).c_str(), functions[r], &input)
          ->Unit(benchmark::kMillisecond);
  std::vector<char*> arguments = WithRepetitions(argc, argv, 5);
  int count = int(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  printf("\n%-13s %9s %9s %9s %9s   QGIF_DrawFile: x giflib, x stb_image, / decode\n", "Mpixel/s", "decode",
         "drawfile", "giflib", "stb_image");
  double seconds[3][7] = {};
  for (size_t i = 0; i < Inputs().size(); ++i) {
    const Input& input = Inputs()[i];
    for (int r = 0; r < 7; ++r) seconds[i][r] = reporter.Seconds(std::string(roads[r]) + "/" + input.kind);
    if (seconds[i][1] <= 0) continue;
    const double mpixels = double(input.width) * input.height * 1e-6;
    printf("%-13s", input.kind);
    for (int r = 0; r < 4; ++r) printf(" %9.1f", seconds[i][r] > 0 ? mpixels / seconds[i][r] : 0.0);
    printf("   %.2fx %.2fx %.2f\n", seconds[i][2] / seconds[i][1], seconds[i][3] / seconds[i][1],
           seconds[i][0] > 0 ? seconds[i][1] / seconds[i][0] : 0.0);
  }
  printf("\n%-13s %9s %9s %9s %9s %9s   decoder alone: x giflib\n", "QGIF_DrawFile", "ms", "read", "rows",
         "stretch", "rest");
  for (size_t i = 0; i < Inputs().size(); ++i) {
    const double* s = seconds[i];
    if (s[1] <= 0) continue;
    // The steps as shares of the export's time; the rest is opening, allocating and what the steps miss.
    const double rest = s[1] - s[4] - s[5] - s[6];
    printf("%-13s %9.3f %8.1f%% %8.1f%% %8.1f%% %8.1f%%   %.2fx\n", Inputs()[i].kind, 1e3 * s[1], 100 * s[4] / s[1],
           100 * s[5] / s[1], 100 * s[6] / s[1], 100 * rest / s[1], s[0] > 0 ? s[2] / s[0] : 0.0);
  }
  benchmark::Shutdown();
  return 0;
}

// How close unscaled StretchDIBits into a 32-bit DIB section of the picture's size comes to memory bandwidth, on
// a photo-like and a screenshot-like picture (made with ImageMagick at build time) at 32, 24, 8, 4 and 1 bits
// and run-length coded at 8 and 4 bits, against memcpy of the destination's bytes and pixman's composite of the
// same source. Before any timing, each benchmark checks its pixels against pixman's composite of the picture
// (indexed and run-length pictures expanded through their colour table first) and aborts when they differ.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qorvel32.h"
#include "support/dib_section_dc.h"
#include "timing_reporter.h"

namespace {

// A packed DIB: header and colour table, pixel bytes as StretchDIBits reads them.
struct Picture {
  std::vector<uint8_t> info = std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::vector<uint8_t> bits;
  int width = 0, height = 0, bitCount = 0;
  int stride = 0;
  BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(info.data()); }
  const BITMAPINFO* bitmapInfo() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  const RGBQUAD* colors() const { return reinterpret_cast<const RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER)); }
  // Raw pixel value (an index, or the stored bytes) of displayed row y, column x of an uncompressed picture.
  uint32_t Pixel(int x, int y) const {
    const uint8_t* row = bits.data() + static_cast<size_t>(height - 1 - y) * stride;
    switch (bitCount) {
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
      case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
      case 8: return row[x];
      case 24: return uint32_t{row[3 * x]} | (uint32_t{row[3 * x + 1]} << 8) | (uint32_t{row[3 * x + 2]} << 16);
      default: {
        uint32_t value;
        std::memcpy(&value, row + 4 * x, 4);
        return value;
      }
    }
  }
};

// Runs of each benchmark; the fastest counts.
constexpr int kRepetitions = 5;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "blit_bench: %s\n", message.c_str());
  std::exit(1);
}

// An uncompressed bottom-up BMP file as ImageMagick writes it.
Picture LoadBmp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 54) Fail("cannot read " + path);
  uint32_t offBits;
  std::memcpy(&offBits, bytes.data() + 10, 4);
  BITMAPINFOHEADER h;
  std::memcpy(&h, bytes.data() + 14, sizeof h);
  Picture picture;
  picture.width = h.biWidth;
  picture.height = h.biHeight;
  picture.bitCount = h.biBitCount;
  if (h.biCompression != BI_RGB || picture.height <= 0) Fail(path + " is not an uncompressed bottom-up BMP");
  picture.stride = ((picture.width * picture.bitCount + 31) / 32) * 4;
  const size_t size = static_cast<size_t>(picture.stride) * picture.height;
  const size_t tableBytes = picture.bitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << picture.bitCount) * 4 : 0;
  if (offBits + size > bytes.size() || 14 + h.biSize + tableBytes > offBits) Fail(path + " is short");
  std::memcpy(picture.info.data(), &h, sizeof h);
  std::memcpy(picture.info.data() + sizeof h, bytes.data() + 14 + h.biSize, tableBytes);
  picture.header().biSize = sizeof h;
  picture.bits.assign(bytes.begin() + offBits, bytes.begin() + offBits + size);
  return picture;
}

// The 24-bit picture widened to 32 bits a pixel (top byte 0).
Picture To32(const Picture& from) {
  Picture picture = from;
  picture.bitCount = 32;
  picture.header().biBitCount = 32;
  picture.stride = picture.width * 4;
  picture.bits.assign(static_cast<size_t>(picture.stride) * picture.height, 0);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t value = from.Pixel(x, y);
      std::memcpy(picture.bits.data() + static_cast<size_t>(picture.height - 1 - y) * picture.stride + 4 * x, &value,
                  4);
    }
  }
  return picture;
}

// The indexed picture run-length coded at its own depth (8 or 4 bits): runs of one index where there are at
// least three, absolute runs between them, an end of line after every row and an end of bitmap.
Picture RunLengthCoded(const Picture& from) {
  Picture picture = from;
  const bool four = from.bitCount == 4;
  std::vector<uint8_t>& out = picture.bits;
  out.clear();
  std::vector<uint8_t> row(static_cast<size_t>(from.width));
  for (int stored = 0; stored < from.height; ++stored) {
    const int y = from.height - 1 - stored;
    for (int x = 0; x < from.width; ++x) row[x] = static_cast<uint8_t>(from.Pixel(x, y));
    int x = 0;
    while (x < from.width) {
      int run = 1;
      while (x + run < from.width && run < 255 && row[x + run] == row[x]) ++run;
      if (run >= 3 || from.width - x < 3) {
        out.push_back(static_cast<uint8_t>(run));
        out.push_back(static_cast<uint8_t>(four ? row[x] * 17 : row[x]));
        x += run;
        continue;
      }
      // Absolute run up to the next run of three (at least 3 pixels, at most 254 so that 4-bit pairs stay whole).
      int end = x + 3;
      while (end < from.width && end - x < 254 &&
             !(end + 2 < from.width && row[end] == row[end + 1] && row[end] == row[end + 2]))
        ++end;
      const int n = end - x;
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(n));
      const size_t start = out.size();
      if (four) {
        for (int k = 0; k < n; k += 2)
          out.push_back(static_cast<uint8_t>((row[x + k] << 4) | (k + 1 < n ? row[x + k + 1] : 0)));
      } else {
        out.insert(out.end(), row.begin() + x, row.begin() + end);
      }
      if ((out.size() - start) % 2) out.push_back(0);
      x = end;
    }
    out.push_back(0);
    out.push_back(stored + 1 == from.height ? 1 : 0);
  }
  picture.header().biCompression = four ? BI_RLE4 : BI_RLE8;
  picture.header().biSizeImage = static_cast<DWORD>(out.size());
  return picture;
}

// What every pixel should look like, 0x00RRGGBB, top row first: the source (the uncompressed picture a
// run-length one was coded from) expanded through its colour table.
std::vector<uint32_t> Expand(const Picture& source) {
  std::vector<uint32_t> out(static_cast<size_t>(source.width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      uint32_t value = source.Pixel(x, y);
      if (source.bitCount <= 8) {
        const RGBQUAD& q = source.colors()[value];
        value = (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
      }
      out[static_cast<size_t>(y) * source.width + x] = value & 0xFFFFFF;
    }
  }
  return out;
}

// A pixman image of the picture in pixman's nearest format, rows top-down: its own copy of the bytes (pixman
// takes the leftmost of several pixels a byte from the low bits), and the colour table.
struct PixmanSource {
  std::vector<uint8_t> bytes;
  pixman_indexed_t indexed{};
  pixman_image_t* image = nullptr;
  PixmanSource(const Picture& picture) {
    bytes.resize(static_cast<size_t>(picture.stride) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
      const uint8_t* from = picture.bits.data() + static_cast<size_t>(picture.height - 1 - y) * picture.stride;
      uint8_t* to = bytes.data() + static_cast<size_t>(y) * picture.stride;
      for (int i = 0; i < picture.stride; ++i) {
        uint8_t b = from[i];
        if (picture.bitCount == 4) b = static_cast<uint8_t>((b << 4) | (b >> 4));
        if (picture.bitCount == 1) {
          uint8_t reversed = 0;
          for (int k = 0; k < 8; ++k) reversed = static_cast<uint8_t>(reversed | (((b >> k) & 1) << (7 - k)));
          b = reversed;
        }
        to[i] = b;
      }
    }
    const pixman_format_code_t format = picture.bitCount == 32   ? PIXMAN_x8r8g8b8
                                        : picture.bitCount == 24 ? PIXMAN_r8g8b8
                                        : picture.bitCount == 8  ? PIXMAN_c8
                                        : picture.bitCount == 4  ? PIXMAN_c4
                                                                 : PIXMAN_g1;
    image = pixman_image_create_bits(format, picture.width, picture.height, reinterpret_cast<uint32_t*>(bytes.data()),
                                     picture.stride);
    if (picture.bitCount <= 8) {
      for (int i = 0; i < (1 << picture.bitCount); ++i) {
        const RGBQUAD& q = picture.colors()[i];
        indexed.rgba[i] = 0xFF000000u | (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
      }
      pixman_image_set_indexed(image, &indexed);
    }
  }
  ~PixmanSource() { pixman_image_unref(image); }
  PixmanSource(const PixmanSource&) = delete;
  PixmanSource& operator=(const PixmanSource&) = delete;
};

// A top-down x8r8g8b8 pixman image over our own pixels.
struct PixmanTarget {
  std::vector<uint32_t> pixels;
  pixman_image_t* image = nullptr;
  PixmanTarget(int width, int height, const uint32_t* from = nullptr)
      : pixels(from ? std::vector<uint32_t>(from, from + static_cast<size_t>(width) * height)
                    : std::vector<uint32_t>(static_cast<size_t>(width) * height)) {
    image = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, pixels.data(), width * 4);
  }
  ~PixmanTarget() { pixman_image_unref(image); }
  PixmanTarget(const PixmanTarget&) = delete;
  PixmanTarget& operator=(const PixmanTarget&) = delete;
};

void Composite(pixman_image_t* source, const PixmanTarget& target, int width, int height) {
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target.image, 0, 0, 0, 0, 0, 0, width, height);
}

// Fails unless the drawn pixels (top-down, 32 bits) are the expected ones; the unused top byte is not compared.
void ExpectSame(const std::string& what, const uint32_t* drawn, const std::vector<uint32_t>& expected, int width) {
  for (size_t i = 0; i < expected.size(); ++i) {
    if ((drawn[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF)) {
      char message[200];
      std::snprintf(message, sizeof message, "%s differs from pixman at (%zu, %zu): %06X, pixman %06X", what.c_str(),
                    i % static_cast<size_t>(width), i / static_cast<size_t>(width), drawn[i] & 0xFFFFFF,
                    expected[i] & 0xFFFFFF);
      Fail(message);
    }
  }
}

struct Case {
  std::string name;     // picture/format
  std::string picture;  // photo or screen
  Picture dib;          // what StretchDIBits is given
  Picture plain;        // the uncompressed picture it shows
};

// pixman's composite of the uncompressed picture's expansion: what every benchmark must have drawn.
std::vector<uint32_t> Reference(const Picture& plain) {
  const std::vector<uint32_t> expanded = Expand(plain);
  PixmanTarget source(plain.width, plain.height, expanded.data());
  PixmanTarget target(plain.width, plain.height);
  Composite(source.image, target, plain.width, plain.height);
  return target.pixels;
}

void BM_StretchDIBits(benchmark::State& state, const Case* c) {
  const Picture& dib = c->dib;
  DibSectionDc target(dib.width, dib.height);
  if (!target.bits()) Fail("no DIB section");
  auto draw = [&] {
    return StretchDIBits(target.dc(), 0, 0, dib.width, dib.height, 0, 0, dib.width, dib.height, dib.bits.data(),
                         dib.bitmapInfo(), DIB_RGB_COLORS, SRCCOPY);
  };
  if (draw() != dib.height) Fail(c->name + ": StretchDIBits failed");
  GdiFlush();
  ExpectSame("StretchDIBits " + c->name, static_cast<const uint32_t*>(target.bits()), Reference(c->plain),
             dib.width);
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(target.bits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * dib.width * dib.height * 4);
}

void BM_Pixman(benchmark::State& state, const Case* c) {
  const Picture& plain = c->plain;
  PixmanSource source(plain);
  PixmanTarget target(plain.width, plain.height);
  Composite(source.image, target, plain.width, plain.height);
  ExpectSame("pixman " + c->name, target.pixels.data(), Reference(plain), plain.width);
  for (auto _ : state) {
    Composite(source.image, target, plain.width, plain.height);
    benchmark::DoNotOptimize(target.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * plain.width * plain.height * 4);
}

void BM_Memcpy(benchmark::State& state, int width, int height) {
  const size_t bytes = size_t{4} * width * height;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t{state.iterations()} * static_cast<int64_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments = WithRepetitions(argc, argv, kRepetitions);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  std::vector<std::unique_ptr<Case>> cases;
  std::map<std::string, std::pair<int, int>> sizes;
  for (const std::string picture : {"photo", "screen"}) {
    const std::string folder = QORVEL_BLIT_PICTURES;
    const Picture rgb24 = LoadBmp(folder + "/" + picture + "24.bmp");
    const Picture indexed8 = LoadBmp(folder + "/" + picture + "8.bmp");
    const Picture indexed4 = LoadBmp(folder + "/" + picture + "4.bmp");
    const Picture indexed1 = LoadBmp(folder + "/" + picture + "1.bmp");
    if (indexed8.bitCount != 8 || indexed4.bitCount != 4 || indexed1.bitCount != 1) Fail(picture + ": wrong depths");
    sizes[picture] = {rgb24.width, rgb24.height};
    const Picture rgb32 = To32(rgb24);
    const std::pair<const char*, std::pair<Picture, Picture>> formats[] = {
        {"rgb32", {rgb32, rgb32}},
        {"rgb24", {rgb24, rgb24}},
        {"indexed8", {indexed8, indexed8}},
        {"indexed4", {indexed4, indexed4}},
        {"indexed1", {indexed1, indexed1}},
        {"rle8", {RunLengthCoded(indexed8), indexed8}},
        {"rle4", {RunLengthCoded(indexed4), indexed4}},
    };
    for (const auto& [format, pictures] : formats) {
      cases.push_back(std::make_unique<Case>(Case{picture + "/" + format, picture, pictures.first, pictures.second}));
    }
  }
  for (const auto& [picture, size] : sizes) {
    benchmark::RegisterBenchmark(("BM_Memcpy/" + picture).c_str(), BM_Memcpy, size.first, size.second)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& c : cases) {
    benchmark::RegisterBenchmark(("BM_StretchDIBits/" + c->name).c_str(), BM_StretchDIBits, c.get())
        ->Unit(benchmark::kMillisecond);
    // Run-length pictures have no pixman counterpart; they are set against pixman's uncompressed picture.
    if (c->dib.header().biCompression == BI_RGB)
      benchmark::RegisterBenchmark(("BM_Pixman/" + c->name).c_str(), BM_Pixman, c.get())
          ->Unit(benchmark::kMillisecond);
  }

  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nStretchDIBits into a 32-bit DIB section, best repetition, time as a multiple of memcpy of the "
              "destination's bytes and of pixman's composite of the same (uncompressed) picture:\n");
  std::printf("  %-22s %10s %10s %10s\n", "picture/format", "ms", "x memcpy", "x pixman");
  for (const auto& c : cases) {
    const double seconds = reporter.Seconds("BM_StretchDIBits/" + c->name);
    if (seconds <= 0) continue;
    const double floor = reporter.Seconds("BM_Memcpy/" + c->picture);
    std::string plain = c->name;
    if (plain.find("rle8") != std::string::npos) plain.replace(plain.find("rle8"), 4, "indexed8");
    if (plain.find("rle4") != std::string::npos) plain.replace(plain.find("rle4"), 4, "indexed4");
    const double pixman = reporter.Seconds("BM_Pixman/" + plain);
    std::printf("  %-22s %10.2f %10.2f %10.2f\n", c->name.c_str(), seconds * 1e3, floor > 0 ? seconds / floor : 0,
                pixman > 0 ? seconds / pixman : 0);
  }
  benchmark::Shutdown();
  return 0;
}

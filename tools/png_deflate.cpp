// PNG written by the command itself, compressed with libdeflate. A canvas of at most 256 colours (counted
// exactly) is written with a palette, its indices packed to the fewest bits that hold them; any other as 8-bit
// RGB. The filters and level suit what the command draws: flat-coloured pictures and photographs.
#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "png_writer.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Measured on a 2000 x 1500 GIF of 256 colours, a 4000 x 3000 photograph and the demo (bench/png_bench.sh): past 7
// index rows shrink little and the compressor's set-up outweighs a small picture's drawing; RGB rows gain little
// past 5 and take half as long again at 6.
constexpr int kPaletteLevel = 7;
constexpr int kRgbLevel = 5;

void PutBe32(Bytes* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<unsigned char>(value >> shift));
}

bool WriteChunk(std::FILE* file, const char* type, const unsigned char* data, size_t size) {
  Bytes head;
  PutBe32(&head, static_cast<uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  uint32_t crc = libdeflate_crc32(0, type, 4);
  if (size > 0) crc = libdeflate_crc32(crc, data, size);  // a null buffer would restart the sum
  Bytes tail;
  PutBe32(&tail, crc);
  return std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
         (size == 0 || std::fwrite(data, 1, size, file) == size) &&
         std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

// The canvas's colours in the order they first appear, and each pixel's index; false above 256 colours.
struct Palette {
  std::vector<uint32_t> colours;
  std::vector<unsigned char> indices;  // one a pixel, top row first
};

bool FindPalette(const Canvas& canvas, Palette* palette) {
  // Open addressing over 1024 slots, never more than a quarter full.
  constexpr uint32_t kSlots = 1024, kEmpty = 0xFFFFFFFF;
  std::array<uint32_t, kSlots> keys;
  std::array<unsigned char, kSlots> values{};
  keys.fill(kEmpty);
  const size_t count = static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height);
  palette->indices.resize(count);
  uint32_t last = kEmpty;
  unsigned char lastIndex = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t colour = canvas.pixels[i] & 0xFFFFFF;
    if (colour != last) {
      uint32_t slot = (colour * 2654435761u) >> 22;
      while (keys[slot] != colour && keys[slot] != kEmpty) slot = (slot + 1) & (kSlots - 1);
      if (keys[slot] == kEmpty) {
        if (palette->colours.size() == 256) return false;
        keys[slot] = colour;
        values[slot] = static_cast<unsigned char>(palette->colours.size());
        palette->colours.push_back(colour);
      }
      last = colour;
      lastIndex = values[slot];
    }
    palette->indices[i] = lastIndex;
  }
  return true;
}

int PaletteBitDepth(size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

// Rows of indices packed to depth bits, each behind its filter byte (none: the best for palette pictures).
Bytes PaletteRows(const Canvas& canvas, const Palette& palette, int depth) {
  const size_t width = static_cast<size_t>(canvas.width);
  const size_t rowBytes = (width * static_cast<size_t>(depth) + 7) / 8;
  Bytes rows((rowBytes + 1) * static_cast<size_t>(canvas.height), 0);
  const int perByte = 8 / depth;
  for (size_t y = 0; y < static_cast<size_t>(canvas.height); ++y) {
    unsigned char* row = &rows[y * (rowBytes + 1) + 1];
    const unsigned char* indices = &palette.indices[y * width];
    if (depth == 8) {
      std::memcpy(row, indices, width);
      continue;
    }
    for (size_t x = 0; x < width; ++x) {
      const int shift = 8 - depth * (1 + static_cast<int>(x % static_cast<size_t>(perByte)));
      row[x / static_cast<size_t>(perByte)] |= static_cast<unsigned char>(indices[x] << shift);
    }
  }
  return rows;
}

unsigned char Paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int pa = p > left ? p - left : left - p;
  const int pb = p > up ? p - up : up - p;
  const int pc = p > upLeft ? p - upLeft : upLeft - p;
  return static_cast<unsigned char>(pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft);
}

void PixelRow(const uint32_t* pixels, size_t width, unsigned char* out) {
  for (size_t x = 0; x < width; ++x) {
    out[3 * x] = static_cast<unsigned char>(pixels[x] >> 16);
    out[3 * x + 1] = static_cast<unsigned char>(pixels[x] >> 8);
    out[3 * x + 2] = static_cast<unsigned char>(pixels[x]);
  }
}

// Rows first to last of RGB rows, each with the filter of the five whose bytes, read as signed, sum smallest:
// the usual rule, which keeps photographs small at little cost.
void FilterRgbRows(const Canvas& canvas, size_t first, size_t last, unsigned char* rows) {
  const size_t width = static_cast<size_t>(canvas.width);
  const size_t rowBytes = width * 3;
  Bytes previous(rowBytes, 0), current(rowBytes);
  if (first > 0) PixelRow(canvas.pixels + (first - 1) * width, width, previous.data());
  std::array<Bytes, 5> filtered;
  for (Bytes& candidate : filtered) candidate.resize(rowBytes);
  for (size_t y = first; y < last; ++y) {
    PixelRow(canvas.pixels + y * width, width, current.data());
    uint64_t cost[5] = {};
    for (size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= 3 ? current[i - 3] : 0;
      const int up = previous[i];
      const int upLeft = i >= 3 ? previous[i - 3] : 0;
      const unsigned char value = current[i];
      const unsigned char out[5] = {value, static_cast<unsigned char>(value - left),
                                    static_cast<unsigned char>(value - up),
                                    static_cast<unsigned char>(value - ((left + up) >> 1)),
                                    static_cast<unsigned char>(value - Paeth(left, up, upLeft))};
      for (int f = 0; f < 5; ++f) {
        filtered[static_cast<size_t>(f)][i] = out[f];
        cost[f] += out[f] < 128 ? out[f] : 256 - out[f];
      }
    }
    int best = 0;
    for (int f = 1; f < 5; ++f) {
      if (cost[f] < cost[best]) best = f;
    }
    unsigned char* row = rows + y * (rowBytes + 1);
    row[0] = static_cast<unsigned char>(best);
    std::memcpy(row + 1, filtered[static_cast<size_t>(best)].data(), rowBytes);
    previous.swap(current);
  }
}

// Each row's filter depends only on the picture, so bands of rows are filtered on threads of their own.
Bytes RgbRows(const Canvas& canvas) {
  const size_t height = static_cast<size_t>(canvas.height);
  Bytes rows((static_cast<size_t>(canvas.width) * 3 + 1) * height);
  const size_t bands = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  const size_t band = (height + bands - 1) / bands;
  std::vector<std::thread> threads;
  for (size_t first = band; first < height; first += band) {
    try {
      threads.emplace_back(FilterRgbRows, std::cref(canvas), first, std::min(height, first + band), rows.data());
    } catch (const std::system_error&) {
      FilterRgbRows(canvas, first, std::min(height, first + band), rows.data());
    }
  }
  FilterRgbRows(canvas, 0, std::min(height, band), rows.data());
  for (std::thread& thread : threads) thread.join();
  return rows;
}

bool WriteImageData(std::FILE* file, const Bytes& rows, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  if (compressor == nullptr) return false;
  Bytes packed(libdeflate_zlib_compress_bound(compressor, rows.size()));
  const size_t size = libdeflate_zlib_compress(compressor, rows.data(), rows.size(), packed.data(), packed.size());
  libdeflate_free_compressor(compressor);
  if (size == 0) return false;
  // IDAT chunks of at most 1 MB, as readers that stream expect.
  constexpr size_t kChunk = 1u << 20;
  for (size_t at = 0; at < size; at += kChunk) {
    if (!WriteChunk(file, "IDAT", packed.data() + at, std::min(kChunk, size - at))) return false;
  }
  return true;
}

}  // namespace

bool WritePng(std::FILE* file, const Canvas& canvas) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::fwrite(kSignature, 1, sizeof kSignature, file) != sizeof kSignature) return false;
  Palette palette;
  const bool indexed = FindPalette(canvas, &palette);
  const int depth = indexed ? PaletteBitDepth(palette.colours.size()) : 8;
  Bytes header;
  PutBe32(&header, static_cast<uint32_t>(canvas.width));
  PutBe32(&header, static_cast<uint32_t>(canvas.height));
  header.push_back(static_cast<unsigned char>(depth));
  header.push_back(indexed ? 3 : 2);  // colour type: palette, or RGB
  header.push_back(0);                // deflate
  header.push_back(0);                // the five filters
  header.push_back(0);                // not interlaced
  if (!WriteChunk(file, "IHDR", header.data(), header.size())) return false;
  bool written = false;
  if (indexed) {
    Bytes entries;
    for (const uint32_t colour : palette.colours) {
      entries.push_back(static_cast<unsigned char>(colour >> 16));
      entries.push_back(static_cast<unsigned char>(colour >> 8));
      entries.push_back(static_cast<unsigned char>(colour));
    }
    palette.indices.shrink_to_fit();
    written = WriteChunk(file, "PLTE", entries.data(), entries.size()) &&
              WriteImageData(file, PaletteRows(canvas, palette, depth), kPaletteLevel);
  } else {
    written = WriteImageData(file, RgbRows(canvas), kRgbLevel);
  }
  return written && WriteChunk(file, "IEND", nullptr, 0) && !std::ferror(file);
}

// GIF files for tests, written field by field: a builder over raw bytes and a small LZW encoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Codes packed least significant bit first, each (code, width in bits).
inline Bytes PackCodes(const std::vector<std::pair<int, int>>& codes) {
  Bytes out;
  uint32_t accumulator = 0;
  int bits = 0;
  for (const auto& [code, width] : codes) {
    accumulator |= uint32_t(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(uint8_t(accumulator));
      accumulator >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(uint8_t(accumulator));
  return out;
}

// Bytes cut into data sub-blocks of blockSize (1 to 255) bytes, with or without the terminator.
inline Bytes SubBlocks(const Bytes& data, size_t blockSize = 255, bool terminator = true) {
  Bytes out;
  for (size_t i = 0; i < data.size(); i += blockSize) {
    const size_t length = std::min(blockSize, data.size() - i);
    out.push_back(uint8_t(length));
    out.insert(out.end(), data.begin() + long(i), data.begin() + long(i + length));
  }
  if (terminator) out.push_back(0);
  return out;
}

struct LzwEncodeOptions {
  bool clearWhenFull = true;  // false: let the table fill and go on with 12-bit codes
  bool endCode = true;
};

// A plain GIF LZW encoder. Code widths follow the decoder's table as it grows, so the codes are what the
// decoder expects for every minimum code size, 0 included.
inline std::vector<std::pair<int, int>> LzwEncodeCodes(const Bytes& indices, int minCodeSize,
                                                       LzwEncodeOptions options = {}) {
  const int clear = 1 << minCodeSize;
  std::vector<std::pair<int, int>> codes;
  int size = 0, limit = 0, next = 0;
  bool first = true;
  auto emit = [&](int code) {
    codes.emplace_back(code, size);
    if (code == clear) {
      size = minCodeSize + 1;
      limit = 2 * clear;
      next = clear + 2;
      first = true;
    } else if (first) {
      first = false;
    } else if (next < 4096) {
      ++next;
      if (next >= limit && limit < 4096) {
        limit *= 2;
        ++size;
      }
    }
  };
  size = minCodeSize + 1;
  std::map<std::pair<int, int>, int> table;
  int encoderNext = clear + 2;
  emit(clear);
  if (!indices.empty()) {
    int string = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
      const int byte = indices[i];
      auto found = table.find({string, byte});
      if (found != table.end()) {
        string = found->second;
        continue;
      }
      emit(string);
      if (encoderNext < 4096) {
        table[{string, byte}] = encoderNext++;
      } else if (options.clearWhenFull) {
        emit(clear);
        table.clear();
        encoderNext = clear + 2;
      }
      string = byte;
    }
    emit(string);
  }
  if (options.endCode) emit(clear + 1);
  return codes;
}

inline Bytes LzwEncode(const Bytes& indices, int minCodeSize, LzwEncodeOptions options = {}) {
  return PackCodes(LzwEncodeCodes(indices, minCodeSize, options));
}

// Colours as 0xRRGGBB.
using Palette = std::vector<uint32_t>;

// Size field n of a table of 2 << n entries that holds count entries.
inline int TableSizeField(size_t count) {
  int n = 0;
  while ((2u << n) < count) ++n;
  return n;
}

struct GifBuilder {
  Bytes bytes;

  GifBuilder& Raw(std::initializer_list<int> values) {
    for (int v : values) bytes.push_back(uint8_t(v));
    return *this;
  }
  GifBuilder& Append(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  GifBuilder& Word(int value) { return Raw({value & 0xFF, (value >> 8) & 0xFF}); }
  // "GIF" and the version.
  GifBuilder& Header(const char* version = "89a") {
    bytes.insert(bytes.end(), {'G', 'I', 'F'});
    for (int i = 0; i < 3; ++i) bytes.push_back(uint8_t(version[i]));
    return *this;
  }
  // Logical screen descriptor; with a global table, its entries follow (padded to 2 << n with black).
  GifBuilder& Screen(int width, int height, const Palette& global = {}) {
    Word(width).Word(height);
    const int packed = global.empty() ? 0 : 0x80 | TableSizeField(global.size());
    Raw({packed, 0 /* background */, 0 /* aspect */});
    return Table(global);
  }
  GifBuilder& Table(const Palette& colors) {
    if (colors.empty()) return *this;
    const size_t count = 2u << TableSizeField(colors.size());
    for (size_t i = 0; i < count; ++i) {
      const uint32_t c = i < colors.size() ? colors[i] : 0;
      Raw({int(c >> 16) & 0xFF, int(c >> 8) & 0xFF, int(c) & 0xFF});
    }
    return *this;
  }
  GifBuilder& Extension(int label, const std::vector<Bytes>& blocks) {
    Raw({0x21, label});
    for (const Bytes& block : blocks) {
      bytes.push_back(uint8_t(block.size()));
      Append(block);
    }
    return Raw({0});
  }
  // Image descriptor (with its local table when one is given).
  GifBuilder& Descriptor(int left, int top, int width, int height, bool interlaced = false,
                         const Palette& local = {}) {
    Raw({0x2C}).Word(left).Word(top).Word(width).Word(height);
    int packed = interlaced ? 0x40 : 0;
    if (!local.empty()) packed |= 0x80 | TableSizeField(local.size());
    Raw({packed});
    return Table(local);
  }
  // Minimum code size byte and the data in sub-blocks.
  GifBuilder& Data(int minCodeSize, const Bytes& packedCodes, size_t blockSize = 255, bool terminator = true) {
    Raw({minCodeSize});
    return Append(SubBlocks(packedCodes, blockSize, terminator));
  }
  // A whole image: descriptor and its indices, given in the order they are stored in the file.
  GifBuilder& Image(int width, int height, const Bytes& indices, int minCodeSize, bool interlaced = false,
                    const Palette& local = {}) {
    Descriptor(0, 0, width, height, interlaced, local);
    return Data(minCodeSize, LzwEncode(indices, minCodeSize));
  }
  GifBuilder& Trailer() { return Raw({0x3B}); }
};

// The bit-field observations: one row holding every value of one channel's field, the other fields 0 (and, for
// layouts with bits outside the masks, the same row again with those bits set), drawn unscaled with StretchDIBits
// into a 32-bit DIB section; and the other way, every 8-bit value of one channel drawn into a section of the
// layout, read back as stored.
#include "bitfield_observations.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "qorvel32.h"
#include "support/dib_section_dc.h"

namespace {

struct Layout {
  int bitCount;
  uint32_t masks[3];  // red, green, blue
};

const Layout kLayouts[] = {
    {16, {0x7C00, 0x03E0, 0x001F}},   // 5-5-5, the default
    {16, {0xF800, 0x07E0, 0x001F}},   // 5-6-5
    {16, {0x0030, 0x000E, 0x0001}},   // 2-3-1
    {16, {0x0004, 0x0002, 0x0001}},   // 1-1-1
    {16, {0xE000, 0x1FF8, 0x0007}},   // 3-10-3
    {16, {0x0F00, 0x00F0, 0x000F}},   // 4-4-4 under a 4-bit alpha field
    {16, {0x7C00, 0x03E0, 0x001F}},   // 5-5-5 (its top bit as alpha: the row is drawn again with it set)
    {16, {0xF000, 0x0FF0, 0x000F}},   // 4-8-4
    {16, {0xFFF0, 0x000C, 0x0003}},   // 12-2-2
    {16, {0x00F8, 0x0007, 0xFF00}},   // 5-3-8, blue in the high byte
    {16, {0x3F00, 0x00FC, 0x0003}},   // 6-6-2 under a 2-bit alpha field
    {32, {0x3FF00000, 0x000FFC00, 0x000003FF}},  // 10-10-10 under a 2-bit alpha field
    {32, {0xFFE00000, 0x001FFC00, 0x000003FF}},  // 11-11-10
    {32, {0x00000030, 0x0000000E, 0x00000001}},  // 2-3-1
    {32, {0x00FC0000, 0x0003F000, 0x00000FC0}},  // 6-6-6 at odd places, the low bits unused
    {32, {0x0000F800, 0x000007E0, 0x0000001F}},  // 5-6-5 in the low half
};

int Shift(uint32_t mask) {
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int Length(uint32_t mask) {
  mask >>= Shift(mask);
  int length = 0;
  while (mask & 1) {
    mask >>= 1;
    ++length;
  }
  return length;
}

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

// Draws `count` pixel values as one row and reads back what landed.
std::string DrawRow(const Layout& layout, const std::vector<uint32_t>& pixels) {
  const int width = static_cast<int>(pixels.size());
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = 1;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(layout.bitCount);
  header->biCompression = BI_BITFIELDS;
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), layout.masks, sizeof layout.masks);
  const int bytes = layout.bitCount / 8;
  std::vector<uint8_t> bits(static_cast<size_t>((width * bytes + 3) / 4 * 4));
  for (int x = 0; x < width; ++x) {
    for (int b = 0; b < bytes; ++b) bits[static_cast<size_t>(x * bytes + b)] = static_cast<uint8_t>(pixels[x] >> (8 * b));
  }
  DibSectionDc target(width, 1);
  if (!target.bits()) return "no target";
  std::memset(target.bits(), 0x5A, static_cast<size_t>(width) * 4);
  const int lines = StretchDIBits(target.dc(), 0, 0, width, 1, 0, 0, width, 1, bits.data(),
                                  reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  GdiFlush();
  if (lines != 1) return "StretchDIBits gave " + std::to_string(lines);
  std::string values;
  const auto* drawn = static_cast<const uint32_t*>(target.bits());
  for (int x = 0; x < width; ++x) values += Hex(drawn[x] & 0xFFFFFF, 6);
  return values;
}

// Draws a 24-bit row of every 8-bit value of one channel into a section laid out as `layout`, and reads back the
// stored pixel values.
std::string NarrowRow(const Layout& layout, int channel) {
  constexpr int kWidth = 256;
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(DWORD));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = kWidth;
  header->biHeight = -1;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(layout.bitCount);
  header->biCompression = BI_BITFIELDS;
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), layout.masks, sizeof layout.masks);
  DibSectionDc target(reinterpret_cast<const BITMAPINFO*>(info.data()));
  if (!target.bits()) return "no target";

  BITMAPINFOHEADER source{};
  source.biSize = sizeof source;
  source.biWidth = kWidth;
  source.biHeight = 1;
  source.biPlanes = 1;
  source.biBitCount = 24;
  source.biCompression = BI_RGB;
  std::vector<uint8_t> bits(3 * kWidth);
  // Stored blue, green, red: red is byte 2 of each pixel.
  for (int v = 0; v < kWidth; ++v) bits[static_cast<size_t>(3 * v + 2 - channel)] = static_cast<uint8_t>(v);
  BITMAPINFO sourceInfo{};
  sourceInfo.bmiHeader = source;
  const int lines = StretchDIBits(target.dc(), 0, 0, kWidth, 1, 0, 0, kWidth, 1, bits.data(), &sourceInfo,
                                  DIB_RGB_COLORS, SRCCOPY);
  GdiFlush();
  if (lines != 1) return "StretchDIBits gave " + std::to_string(lines);
  const int bytes = layout.bitCount / 8;
  const auto* stored = static_cast<const uint8_t*>(target.bits());
  std::string values;
  for (int x = 0; x < kWidth; ++x) {
    uint32_t pixel = 0;
    for (int b = 0; b < bytes; ++b) pixel |= uint32_t{stored[x * bytes + b]} << (8 * b);
    values += Hex(pixel, 2 * bytes);
  }
  return values;
}

}  // namespace

std::vector<BitfieldObservation> ObserveBitfieldWidening() {
  std::vector<BitfieldObservation> observations;
  static const char* const kChannels[3] = {"red", "green", "blue"};
  for (const Layout& layout : kLayouts) {
    const uint32_t all = layout.bitCount == 16 ? 0xFFFF : 0xFFFFFFFF;
    const uint32_t outside = all & ~(layout.masks[0] | layout.masks[1] | layout.masks[2]);
    const std::string layoutName = std::to_string(layout.bitCount) + " bits " + Hex(layout.masks[0], 8) + " " +
                                   Hex(layout.masks[1], 8) + " " + Hex(layout.masks[2], 8);
    for (int c = 0; c < 3; ++c) {
      const int shift = Shift(layout.masks[c]), length = Length(layout.masks[c]);
      std::vector<uint32_t> pixels;
      for (uint32_t v = 0; v < (1u << length); ++v) pixels.push_back(v << shift);
      observations.push_back({layoutName + " every " + kChannels[c], DrawRow(layout, pixels)});
      if (outside) {
        for (uint32_t& pixel : pixels) pixel |= outside;
        observations.push_back({layoutName + " every " + kChannels[c] + " with the other bits set",
                                DrawRow(layout, pixels)});
      }
      observations.push_back({layoutName + " target, every 8-bit " + kChannels[c], NarrowRow(layout, c)});
    }
  }
  return observations;
}

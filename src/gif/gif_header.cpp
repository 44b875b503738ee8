// GIF header rules shared by the decoder and the command.
#include "gif/gif_header.h"

#include <cstring>

namespace {

int Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

}  // namespace

bool IsGifHeader(const uint8_t* header) {
  return memcmp(header, "GIF", 3) == 0 && (memcmp(header + 3, "87a", 3) == 0 || memcmp(header + 3, "89a", 3) == 0);
}

int GifTableEntries(uint8_t packed) { return (packed & 0x80) ? 2 << (packed & 7) : 0; }

GifScreen ReadGifScreen(const uint8_t* descriptor) {
  return GifScreen{Le16(descriptor), Le16(descriptor + 2), GifTableEntries(descriptor[4]), descriptor[5]};
}

GifInfoRefusal JudgeGifInfo(const uint8_t* start, size_t size) {
  if (size < size_t(kGifInfoReadBytes)) return GifInfoRefusal::kShort;
  return IsGifHeader(start) ? GifInfoRefusal::kNone : GifInfoRefusal::kNotGif;
}

GifImageDescriptor ReadGifImageDescriptor(const uint8_t* descriptor) {
  const uint8_t packed = descriptor[8];
  return GifImageDescriptor{Le16(descriptor),     Le16(descriptor + 2), Le16(descriptor + 4),
                            Le16(descriptor + 6), (packed & 0x40) != 0, GifTableEntries(packed)};
}

namespace {

// The most pixels that LZW data of bytes bytes can make. The k-th code after a clear makes at most k pixels (its
// string extends one made by an earlier code by one pixel), and at most 4096; it is at least floor(log2(k + 1))
// bits wide, as the codes widen with the table. Clear codes only start the strings short again, so data without
// them makes the most: the strings grow until the table is full (about 8.4 million pixels in under 6 KB), then
// every 12-bit code makes 4096, about 2731 pixels a byte.
uint64_t MostLzwPixels(uint64_t bytes) {
  if (bytes > UINT64_MAX / 8) return UINT64_MAX;
  uint64_t bits = 8 * bytes;
  uint64_t pixels = 0;
  uint64_t k = 1;
  for (int width = 1; k < 4096; ++k) {
    while (width < 12 && (k + 1) >> (width + 1) != 0) ++width;
    if (bits < uint64_t(width)) return pixels;
    bits -= uint64_t(width);
    pixels += k;
  }
  const uint64_t fullCodes = bits / 12;
  if (fullCodes > (UINT64_MAX - pixels) / 4096) return UINT64_MAX;
  return pixels + 4096 * fullCodes;
}

}  // namespace

uint64_t GifPixelsBackedBy(uint64_t bytes) {
  constexpr uint64_t kPixelsOfOneCode = 4096;  // an image too small to refuse on any length
  const uint64_t most = MostLzwPixels(bytes);
  if (most > (UINT64_MAX - kPixelsOfOneCode) / 3) return UINT64_MAX;
  return kPixelsOfOneCode + 3 * most;
}

GifImageRefusal JudgeGifImage(const GifImageDescriptor& image, uint64_t bytesAfterDescriptor, uint64_t rasterLimit) {
  if (image.width == 0 || image.height == 0) return GifImageRefusal::kEmpty;
  const uint64_t pixels = uint64_t(image.width) * uint64_t(image.height);
  if (pixels > GifPixelsBackedBy(bytesAfterDescriptor)) return GifImageRefusal::kNotBackedByBytes;
  if (3 * pixels > rasterLimit) return GifImageRefusal::kRasterTooLarge;
  return GifImageRefusal::kNone;
}

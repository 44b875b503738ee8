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

GifImageDescriptor ReadGifImageDescriptor(const uint8_t* descriptor) {
  const uint8_t packed = descriptor[8];
  return GifImageDescriptor{Le16(descriptor),     Le16(descriptor + 2), Le16(descriptor + 4),
                            Le16(descriptor + 6), (packed & 0x40) != 0, GifTableEntries(packed)};
}

uint64_t GifPixelsBackedBy(uint64_t bytes) {
  constexpr uint64_t kPixelsPerByte = 8192;
  constexpr uint64_t kPixelsOfOneCode = 4096;  // an image too small to refuse on any length
  if (bytes > (UINT64_MAX - kPixelsOfOneCode) / kPixelsPerByte) return UINT64_MAX;
  return kPixelsOfOneCode + kPixelsPerByte * bytes;
}

GifImageRefusal JudgeGifImage(const GifImageDescriptor& image, uint64_t bytesAfterDescriptor, uint64_t rasterLimit) {
  if (image.width == 0 || image.height == 0) return GifImageRefusal::kEmpty;
  const uint64_t pixels = uint64_t(image.width) * uint64_t(image.height);
  if (pixels > GifPixelsBackedBy(bytesAfterDescriptor)) return GifImageRefusal::kNotBackedByBytes;
  if (3 * pixels > rasterLimit) return GifImageRefusal::kRasterTooLarge;
  return GifImageRefusal::kNone;
}

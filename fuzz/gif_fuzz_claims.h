// What a GIF input claims, read by the fuzzers before they hand it to the library: the logical screen and the
// first image's size, so that a fuzzer can pass over inputs whose time would go to filling a large raster rather
// than to the structure of the file.
#pragma once

#include <cstddef>
#include <cstdint>

// Past this many pixels in the logical screen or the first image the GIF fuzzers pass an input over.
constexpr uint64_t kLargestGifClaim = uint64_t{1} << 18;

inline uint32_t GifWord(const uint8_t* at) { return at[0] | at[1] << 8; }

// Where the first image lies, as far as the file's blocks can be walked: the logical screen, then the first image
// descriptor behind the global colour table and the extension blocks. found is false when the walk runs off the
// file or meets a block of no known kind.
struct FirstImage {
  bool found = false;
  uint32_t screenWidth = 0, screenHeight = 0, width = 0, height = 0;
};

inline FirstImage WalkToFirstImage(const uint8_t* data, size_t size) {
  FirstImage image;
  if (size < 13) return image;
  image.screenWidth = GifWord(data + 6);
  image.screenHeight = GifWord(data + 8);
  size_t at = 13;
  if (data[10] & 0x80) at += 3u << ((data[10] & 7) + 1);
  while (at < size) {
    if (data[at] == 0x2C) {
      if (at + 9 >= size) return image;
      image.width = GifWord(data + at + 5);
      image.height = GifWord(data + at + 7);
      image.found = true;
      return image;
    }
    if (data[at] != 0x21 || at + 2 >= size) return image;
    at += 2;
    while (at < size && data[at] != 0) at += size_t{data[at]} + 1;
    ++at;
  }
  return image;
}

// Whether the input claims more than the fuzzers take.
inline bool ClaimsTooMuch(const FirstImage& image) {
  return uint64_t{image.screenWidth} * image.screenHeight > kLargestGifClaim ||
         uint64_t{image.width} * image.height > kLargestGifClaim;
}

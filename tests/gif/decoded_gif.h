// Decoding GIF bytes held in memory for the tests: the first image's size and RGB pixels, or a refusal.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gif/gif_reader.h"

struct DecodedGif {
  bool ok = false;
  int width = -1;  // left alone by a refusal
  int height = -1;
  std::vector<uint8_t> rgb;  // width x height x 3
};

inline DecodedGif DecodeGifBytes(const std::vector<uint8_t>& bytes) {
  GifStream stream;
  OpenGifMemoryStream(&stream, bytes.data(), bytes.size());
  DecodedGif decoded;
  uint8_t* raster = DecodeGifStream(&stream, &decoded.width, &decoded.height, kGifRasterLimit);
  decoded.ok = raster != nullptr;
  if (raster) decoded.rgb.assign(raster, raster + size_t(decoded.width) * size_t(decoded.height) * 3);
  std::free(raster);
  return decoded;
}

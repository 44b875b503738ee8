// Writes the expected pixels of a corpus GIF as giflib decodes its first image: width and height (16-bit
// little-endian) then the RGB rows, top row first. Usage: gif_expected_pixels in.gif out.rgb
#include <cstdio>
#include <vector>

#include "giflib_decode.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* in = fopen(argv[1], "rb");
  if (!in) return 1;
  std::vector<uint8_t> bytes;
  for (int c; (c = fgetc(in)) != EOF;) bytes.push_back(uint8_t(c));
  fclose(in);
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::vector<GifPixelType> rows;
  if (!GiflibFirstImage(bytes.data(), bytes.size(), &width, &height, &rgb, &rows)) return 1;
  FILE* out = fopen(argv[2], "wb");
  if (!out) return 1;
  const uint8_t size[4] = {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
  fwrite(size, 1, 4, out);
  fwrite(rgb.data(), 1, rgb.size(), out);
  return fclose(out) == 0 ? 0 : 1;
}

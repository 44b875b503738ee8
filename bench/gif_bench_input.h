// A bench picture of the GIF benches: its file's bytes and giflib's pixels, which every timed road is checked
// against before its times are reported.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "giflib_decode.h"

struct Input {
  const char* kind;
  std::string path;
  std::vector<uint8_t> bytes;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // giflib's pixels, top row first
};

inline bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  fclose(file);
  return !bytes->empty();
}

// Reads the bench picture of this kind (photo, photo_padded, screenshot) and giflib's pixels of it; false, having
// said why, when either fails.
inline bool LoadBenchInput(const char* kind, Input* input) {
  input->kind = kind;
  input->path = std::string(QORVEL_GIF_BENCH_INPUTS) + "/" + kind + ".gif";
  std::vector<GifPixelType> indexRows;
  if (ReadWholeFile(input->path, &input->bytes) &&
      GiflibFirstImage(input->bytes.data(), input->bytes.size(), &input->width, &input->height, &input->rgb,
                       &indexRows))
    return true;
  fprintf(stderr, "%s: cannot read or decode %s\n", kind, input->path.c_str());
  return false;
}

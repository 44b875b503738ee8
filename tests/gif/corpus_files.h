// The conformance corpus as the tests find it in their working directory: each GIF with the pixels that giflib
// decodes from its first image (corpus/README.md says how each was made).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/files.h"

struct CorpusFile {
  const char* name;
  bool hasLocalTable;
};

inline const std::vector<CorpusFile>& CorpusFiles() {
  static const std::vector<CorpusFile> files = {
      {"im_photo_256", false},      {"im_photo_interlaced", false}, {"im_flat_shapes", false},
      {"im_flat_interlaced", false}, {"im_colors_2", false},         {"im_colors_4", false},
      {"im_colors_8", false},       {"im_colors_16", false},        {"im_colors_32", false},
      {"im_colors_64", false},      {"im_colors_128", false},       {"im_width1", false},
      {"im_width3_interlaced", false}, {"im_width7", false},        {"im_offset", false},
      {"im_two_frames", false},     {"gb_local_interlaced", true},
  };
  return files;
}

inline std::string CorpusPath(const CorpusFile& file, const char* extension) {
  return std::string("gif_corpus/") + file.name + extension;
}

// The expected first image: width, height and RGB rows from the .rgb file; false when it is missing.
inline bool ReadExpectedPixels(const CorpusFile& file, int* width, int* height, std::vector<uint8_t>* rgb) {
  const std::vector<uint8_t> bytes = ReadWholeFile(CorpusPath(file, ".rgb"));
  if (bytes.size() < 4) return false;
  *width = bytes[0] | bytes[1] << 8;
  *height = bytes[2] | bytes[3] << 8;
  rgb->assign(bytes.begin() + 4, bytes.end());
  return rgb->size() == size_t(*width) * size_t(*height) * 3;
}

// libFuzzer target for BMP file images in memory: the input is the image, in an allocation of exactly its
// length, so that every read past it is caught (by AddressSanitizer in the fuzzing build). Its bfSize stays as
// the input says where it covers the headers and lies within the input, and is set to the input's length
// otherwise. The image is measured and drawn in place; the same bfSize bytes as a file must give the same
// results and the same pixels through the file exports.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "bmp_fuzz_canvas.h"

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

void PutLe32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool IsHeaderForm(uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}

// One file per process, so that parallel fuzzing jobs in one folder never draw each other's inputs.
const char* FilePath() {
  static char path[64];
  if (path[0] == '\0') std::snprintf(path, sizeof path, "bmp-memory-fuzz-%ld.bmp", static_cast<long>(getpid()));
  return path;
}

bool WriteFile(const char* path, const uint8_t* bytes, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A caller hands at least the file header and the info header (measuring reads 26 bytes whatever the header);
  // a biSize of no known form is refused once read.
  if (size < 26 || size > UINT32_MAX) return 0;
  const uint32_t headerSize = Le32(data + 14);
  if (IsHeaderForm(headerSize) && size < 14 + uint64_t{headerSize}) return 0;
  const std::unique_ptr<uint8_t[]> image(new uint8_t[size]);
  std::memcpy(image.get(), data, size);
  uint32_t fileSize = Le32(data + 2);
  if (fileSize < 14 + uint64_t{headerSize} || fileSize > size) {
    fileSize = static_cast<uint32_t>(size);
    PutLe32(image.get() + 2, fileSize);
  }

  int width = 0, height = 0, fileWidth = 0, fileHeight = 0;
  const int measured = QBMP_GetMemFileInfo(image.get(), &width, &height);
  const int column = static_cast<int8_t>(data[size - 1]);
  const int grids[2][4] = {{1, 0, 1, 0}, {2, column, 3, column & 3}};
  BmpFuzzCanvas memory[2];
  int drawn[2];
  for (int g = 0; g < 2; ++g) {
    drawn[g] = QBMP_DrawMemFile(memory[g].dc(), image.get(), -1, 1, grids[g][0], grids[g][1], grids[g][2],
                                grids[g][3]);
  }

  // The same bytes as a file whose length is the image's bfSize.
  const char* path = FilePath();
  if (!WriteFile(path, image.get(), fileSize)) return 0;
  if (QBMP_GetFileInfo(path, &fileWidth, &fileHeight) != measured || fileWidth != width || fileHeight != height)
    std::abort();
  for (int g = 0; g < 2; ++g) {
    BmpFuzzCanvas file;
    if (QBMP_DrawFile32(file.dc(), path, -1, 1, grids[g][0], grids[g][1], grids[g][2], grids[g][3]) != drawn[g] ||
        !file.SameAs(memory[g]))
      std::abort();
  }
  std::remove(path);
  return 0;
}

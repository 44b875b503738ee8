// Prints what the library's exports return for each file named: one line a file, the results of
// QDIB_GetFileInfo, QDIB_DrawFile, QBMP_DrawFile32, QBMP_DrawFile, QBMP_GetMemFileInfo and QBMP_DrawMemFile, in
// that order. The memory exports get the file's bytes followed by zeros, so that they read nothing outside the
// allocation whatever the header says; the command's own verdicts are compared with these.
#include <cstdio>
#include <vector>

#include "qorvel32.h"

namespace {

std::vector<unsigned char> ReadAll(const char* path) {
  std::vector<unsigned char> bytes;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return bytes;
  unsigned char block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
  std::fclose(file);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* path = argv[i];
    int width = 0, height = 0;
    const int info = QDIB_GetFileInfo(path, &width, &height);
    // An invalid device context: the exports report whether they read the picture, not what GDI drew.
    const int draw = QDIB_DrawFile(nullptr, path, 0, 0, 1, 0, 1, 0);
    const int draw32 = QBMP_DrawFile32(nullptr, path, 0, 0, 1, 0, 1, 0);
    const int drawCompat = QBMP_DrawFile(nullptr, path, 0, 0, 1, 0, 1, 0);
    std::vector<unsigned char> image = ReadAll(path);
    image.resize(image.size() + (16u << 20), 0);
    const int memoryInfo = QBMP_GetMemFileInfo(image.data(), &width, &height);
    const int memoryDraw = QBMP_DrawMemFile(nullptr, image.data(), 0, 0, 1, 0, 1, 0);
    std::printf("%d %d %d %d %d %d\n", info, draw, draw32, drawCompat, memoryInfo, memoryDraw);
  }
  return 0;
}

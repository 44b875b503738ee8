// QBMP_GetFileInfo: a BMP file's width and height, from its first 58 bytes read through a buffered stream.
#include <cstdio>

#include "bmp/bmp_file_header.h"
#include "bmp/bmp_layout.h"
#include "file/regular_file.h"
#include "qorvel32.h"

namespace {

// The first 58 bytes (fewer for a file that ends sooner), as the file exports' two reads take them; *arrived
// counts them all.
void ReadLead(std::FILE* stream, uint8_t* lead, uint32_t* arrived) {
  *arrived = static_cast<uint32_t>(std::fread(lead, 1, kBmpFileHeaderBytes, stream));
  if (*arrived == kBmpFileHeaderBytes) {
    *arrived += static_cast<uint32_t>(std::fread(lead + kBmpFileHeaderBytes, 1, kBmpInfoReadBytes, stream));
  }
}

}  // namespace

extern "C" int WINAPI QBMP_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut) {
  if (path == nullptr || widthOut == nullptr || heightOut == nullptr) return 0;
  std::FILE* stream = OpenRegularFileStream(path);
  if (stream == nullptr) return 0;
  uint8_t lead[kBmpLeadBytes];
  uint32_t arrived = 0;
  ReadLead(stream, lead, &arrived);
  std::fclose(stream);
  // As stored: a top-down file reports a negative height. A header of no known form is not measured.
  int width = 0, height = 0;
  if (JudgeBmpLead(lead, arrived) != BmpRefusal::kNone ||
      !ReadBmpSize(lead + kBmpFileHeaderBytes, arrived - kBmpFileHeaderBytes, &width, &height))
    return 0;
  *widthOut = width;
  *heightOut = height;
  return 1;
}

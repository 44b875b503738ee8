// QBMP_GetFileInfo: a BMP file's width and height, from its first 58 bytes read through a buffered stream.
#include <cstdio>

#include "bmp/bmp_file_header.h"
#include "file/regular_file.h"
#include "qorvel32.h"

namespace {

// The first 58 bytes, or false when the stream ends before them or the file does not start with "BM".
bool ReadLead(std::FILE* stream, uint8_t* lead) {
  return std::fread(lead, 1, kBmpFileHeaderBytes, stream) == kBmpFileHeaderBytes && HasBmpSignature(lead) &&
         std::fread(lead + kBmpFileHeaderBytes, 1, kBmpInfoReadBytes, stream) == kBmpInfoReadBytes;
}

}  // namespace

extern "C" int WINAPI QBMP_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut) {
  if (path == nullptr || widthOut == nullptr || heightOut == nullptr) return 0;
  std::FILE* stream = OpenRegularFileStream(path);
  if (stream == nullptr) return 0;
  uint8_t lead[kBmpLeadBytes];
  const bool read = ReadLead(stream, lead);
  std::fclose(stream);
  if (!read) return 0;
  // As stored: a top-down file reports a negative height.
  ReadBmpSize(lead, widthOut, heightOut);
  return 1;
}

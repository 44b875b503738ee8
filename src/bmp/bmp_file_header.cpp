// The fields of the BMP lead that the library reads, through the bounded byte cursor.
#include "bmp/bmp_file_header.h"

#include "dib/byte_cursor.h"

bool HasBmpSignature(const uint8_t* fileHeader) {
  uint16_t signature = 0;
  return ReadLe16At(fileHeader, kBmpFileHeaderBytes, 0, &signature) && signature == kBmpSignature;
}

void ReadBmpSize(const uint8_t* lead, int* width, int* height) {
  uint32_t storedWidth = 0, storedHeight = 0;
  ReadLe32At(lead, kBmpLeadBytes, kBmpWidthOffset, &storedWidth);
  ReadLe32At(lead, kBmpLeadBytes, kBmpHeightOffset, &storedHeight);
  *width = static_cast<int32_t>(storedWidth);
  *height = static_cast<int32_t>(storedHeight);
}

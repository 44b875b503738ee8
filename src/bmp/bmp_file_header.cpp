// The fields of the BMP lead that the library reads, through the bounded byte cursor.
#include "bmp/bmp_file_header.h"

#include "dib/byte_cursor.h"
#include "dib/packed_dib.h"

bool HasBmpSignature(const uint8_t* fileHeader) {
  uint16_t signature = 0;
  return ReadLe16At(fileHeader, kBmpFileHeaderBytes, 0, &signature) && signature == kBmpSignature;
}

bool BmpInfoReadSuffices(const uint8_t* dib, uint32_t arrived) {
  if (arrived == kBmpInfoReadBytes) return true;
  uint32_t headerSize = 0;
  return ReadLe32At(dib, arrived, 0, &headerSize) && headerSize == kCoreHeaderBytes && arrived >= kCoreHeaderBytes;
}

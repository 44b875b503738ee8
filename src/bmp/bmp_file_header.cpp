// Little-endian field reads for BMP headers.
#include "bmp/bmp_file_header.h"

uint16_t ReadLe16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

uint32_t ReadLe32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

bool HasBmpSignature(const uint8_t* fileHeader) { return ReadLe16(fileHeader) == kBmpSignature; }

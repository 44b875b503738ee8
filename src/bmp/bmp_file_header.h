// The 14-byte BITMAPFILEHEADER in front of a packed DIB in BMP files and BMP file images.
#pragma once

#include <cstdint>

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM", 'B' first
constexpr uint32_t kBmpFileHeaderBytes = 14;

// Little-endian fields read wherever they lie, with no alignment asked of the bytes.
uint16_t ReadLe16(const uint8_t* bytes);
uint32_t ReadLe32(const uint8_t* bytes);

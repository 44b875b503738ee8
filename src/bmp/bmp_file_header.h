// The 14-byte BITMAPFILEHEADER in front of a packed DIB in BMP files and BMP file images.
#pragma once

#include <cstdint>

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM", 'B' first
constexpr uint32_t kBmpFileHeaderBytes = 14;
// The second read of a file: the 40-byte BITMAPINFOHEADER and the 4 bytes behind it. A file with the 12-byte
// header may end sooner: it needs only that header.
constexpr uint32_t kBmpInfoReadBytes = 44;
// Both reads together: every BMP path needs this many bytes before it looks at the picture.
constexpr uint32_t kBmpLeadBytes = kBmpFileHeaderBytes + kBmpInfoReadBytes;

// File offsets of the fields the library reads.
constexpr uint32_t kBmpSizeOffset = 2;     // bfSize
constexpr uint32_t kBmpOffBitsOffset = 10; // bfOffBits

// Whether the 14-byte file header starts with "BM".
bool HasBmpSignature(const uint8_t* fileHeader);

// Whether the second read, which delivered `arrived` of its kBmpInfoReadBytes bytes at `dib`, holds enough: all of
// them, or the whole of a 12-byte header.
bool BmpInfoReadSuffices(const uint8_t* dib, uint32_t arrived);

// The 14-byte BITMAPFILEHEADER in front of a packed DIB in BMP files and BMP file images.
#pragma once

#include <cstdint>

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM", 'B' first
constexpr uint32_t kBmpFileHeaderBytes = 14;
// The second read of a file: the 40-byte BITMAPINFOHEADER and the 4 bytes behind it.
constexpr uint32_t kBmpInfoReadBytes = 44;
// Both reads together: every BMP path needs this many bytes before it looks at the picture.
constexpr uint32_t kBmpLeadBytes = kBmpFileHeaderBytes + kBmpInfoReadBytes;

// File offsets of the fields the library reads.
constexpr uint32_t kBmpSizeOffset = 2;     // bfSize
constexpr uint32_t kBmpWidthOffset = 18;   // biWidth
constexpr uint32_t kBmpHeightOffset = 22;  // biHeight

// Whether the 14-byte file header starts with "BM".
bool HasBmpSignature(const uint8_t* fileHeader);

// The width and height as stored (a top-down picture has a negative height), from the first kBmpLeadBytes.
void ReadBmpSize(const uint8_t* lead, int* width, int* height);

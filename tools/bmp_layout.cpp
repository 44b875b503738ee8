// The BMP file layout as the command reads it: the library's own layout rules (qorvel_layout), with the command's
// words for what they refuse.
#include "bmp_layout.h"

#include <algorithm>
#include <cstring>

#include "bmp/bmp_layout.h"

namespace {

constexpr uint64_t kFileHeaderBytes = 14;
// The library reads the file header and the 44 bytes behind it before it looks at the picture (the 12 bytes of a
// 12-byte header suffice).
constexpr uint64_t kLeadBytes = 58;

uint32_t Le(const std::vector<unsigned char>& file, uint64_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + static_cast<uint64_t>(i)];
  return value;
}

// A header form the library reads, by its own rule: the first bytes of the header, padded with zeros to the
// longest form, give a layout.
bool IsKnownHeaderSize(const std::vector<unsigned char>& file) {
  unsigned char header[kLongestHeaderBytes] = {};
  std::memcpy(header, file.data() + kFileHeaderBytes, std::min<size_t>(file.size() - kFileHeaderBytes, sizeof header));
  DibLayout layout;
  return ReadDibLayout(header, sizeof header, &layout);
}

// The OS/2 2.x headers (16 and 64 bytes; the library reads only the 64-byte one) give compressions 3 and 4 other
// meanings.
bool IsOs2Header(uint32_t size) { return size == 16 || size == 64; }

std::string DepthFault(int bitCount, uint32_t compression, uint32_t headerSize) {
  const bool os2 = IsOs2Header(headerSize) || headerSize == 12;
  const bool depthKnown = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                          bitCount == 32;
  switch (compression) {
    case 0:
      break;
    case 1:
      if (bitCount != 8) return CompressionText(compression, headerSize) + " needs 8 bits per pixel, not " +
                                std::to_string(bitCount);
      return "";
    case 2:
      if (bitCount != 4) return CompressionText(compression, headerSize) + " needs 4 bits per pixel, not " +
                                std::to_string(bitCount);
      return "";
    case 3:
      if (os2) return CompressionText(compression, headerSize) + " is not drawn";
      if (bitCount != 16 && bitCount != 32) {
        return CompressionText(compression, headerSize) + " needs 16 or 32 bits per pixel, not " +
               std::to_string(bitCount);
      }
      return "";
    default:
      return CompressionText(compression, headerSize) + " is not drawn";
  }
  if (!depthKnown) return std::to_string(bitCount) + " bits per pixel is no BMP depth (1, 4, 8, 16, 24 or 32)";
  return "";
}

// Rows a run-length stream finishes within the bytes it has: each end of line, each delta's rows; all of them
// at the end-of-picture mark.
uint64_t RunLengthRowsFinished(const std::vector<unsigned char>& file, uint64_t start, uint64_t end, bool fourBit,
                               uint64_t rowCount, bool* ended) {
  uint64_t rows = 0;
  uint64_t at = start;
  *ended = false;
  while (at + 1 < end && rows < rowCount) {
    const unsigned count = file[at], code = file[at + 1];
    at += 2;
    if (count != 0) continue;  // an encoded run
    if (code == 0) {
      ++rows;
    } else if (code == 1) {
      *ended = true;
      return rowCount;
    } else if (code == 2) {
      if (at + 1 >= end) break;
      rows += file[at + 1];
      at += 2;
    } else {
      const uint64_t bytes = fourBit ? (code + 1) / 2 : code;
      at += (bytes + 1) / 2 * 2;  // literal runs are padded to a whole 16-bit word
    }
  }
  return std::min(rows, rowCount);
}

}  // namespace

std::string CompressionText(uint32_t compression, uint32_t headerSize) {
  const bool os2 = IsOs2Header(headerSize);
  const char* name = nullptr;
  switch (compression) {
    case 0: name = "uncompressed"; break;
    case 1: name = "RLE8"; break;
    case 2: name = "RLE4"; break;
    case 3: name = os2 ? "Huffman 1D" : "bit fields"; break;
    case 4: name = os2 ? "RLE24" : "JPEG"; break;
    case 5: name = "PNG"; break;
    case 6: name = "alpha bit fields"; break;
    case 11: name = "CMYK"; break;
    case 12: name = "CMYK RLE8"; break;
    case 13: name = "CMYK RLE4"; break;
    default: name = "unknown"; break;
  }
  return "compression " + std::to_string(compression) + " (" + name + ")";
}

std::string OtherFormat(const std::vector<unsigned char>& file) {
  const auto starts = [&](const char* signature, size_t length) {
    return file.size() >= length && std::equal(signature, signature + length, file.begin(),
                                                [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
  };
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return "a GIF file";
  if (starts("BM", 2)) return "a BMP file";
  if (starts("\x89PNG\r\n\x1a\n", 8)) return "a PNG file";
  if (starts("\xff\xd8\xff", 3)) return "a JPEG file";
  if (starts("MZ", 2)) return "a program or DLL (draw its bitmaps with --resource ID)";
  return "";
}

BmpLayout ReadBmpLayout(const std::vector<unsigned char>& file) {
  BmpLayout layout;
  const uint64_t size = file.size();
  if (size < 2 || file[0] != 'B' || file[1] != 'M') {
    const std::string kind = OtherFormat(file);
    layout.fault = "it does not start with \"BM\"" + (kind.empty() ? std::string() : "; it is " + kind);
    return layout;
  }
  if (size < kFileHeaderBytes + 4) {
    layout.fault = "it ends after " + std::to_string(size) + " bytes, inside its file header";
    return layout;
  }
  layout.headerSize = Le(file, kFileHeaderBytes, 4);
  const uint32_t headerSize = layout.headerSize;
  if (!IsKnownHeaderSize(file)) {
    layout.fault = "header size " + std::to_string(headerSize) +
                   " is none of the layouts the library reads (12, 40, 52, 56, 64, 108 or 124 bytes)";
    return layout;
  }
  if (size < kFileHeaderBytes + headerSize) {
    layout.fault = "it ends after " + std::to_string(size) + " bytes, inside its " + std::to_string(headerSize) +
                   "-byte header";
    return layout;
  }
  // The fields as the library reads them (a 12-byte header's are 16 bits), and where its colour table ends.
  DibLayout dib{};
  ReadDibLayout(file.data() + kFileHeaderBytes, size - kFileHeaderBytes, &dib);
  layout.width = dib.width;
  layout.height = dib.height;
  layout.bitCount = dib.bitCount;
  layout.compression = dib.compression;
  const uint32_t sizeImage = headerSize == kCoreHeaderBytes ? 0 : Le(file, kFileHeaderBytes + 20, 4);
  layout.rowCount = static_cast<uint64_t>(layout.height < 0 ? -layout.height : layout.height);
  layout.pixelStart = kFileHeaderBytes + dib.tableEnd;
  if (layout.width == 0) layout.fault = "its width is 0";
  else if (layout.width < 0) layout.fault = "its width " + std::to_string(layout.width) + " is negative";
  else if (layout.height == 0) layout.fault = "its height is 0";
  else layout.fault = DepthFault(layout.bitCount, layout.compression, headerSize);
  if (!layout.fault.empty()) return layout;

  const bool runLength = layout.compression == 1 || layout.compression == 2;
  if (runLength && sizeImage == 0) {
    layout.fault = CompressionText(layout.compression, headerSize) + " without its data's length (biSizeImage is 0)";
    return layout;
  }
  // Where the library takes the rows and how many it holds, reading as far as the file's length.
  BmpPictureLayout picture{};
  const uint64_t leadBytes = headerSize == kCoreHeaderBytes ? kFileHeaderBytes + kCoreHeaderBytes : kLeadBytes;
  if (size < leadBytes) {
    layout.fault = "it holds " + std::to_string(size) + " bytes, fewer than the " + std::to_string(leadBytes) +
                   " that the library reads first";
    return layout;
  }
  if (!LayOutBmp(file.data(), file.data() + kFileHeaderBytes, size - kFileHeaderBytes, size, &picture)) {
    // What is left for the library to refuse: a header, masks and colour table longer than the file.
    layout.fault = "its header, masks and colour table take " + std::to_string(kFileHeaderBytes + dib.tableReadEnd) +
                   " bytes, more than the file's " + std::to_string(size);
    return layout;
  }
  layout.pixelStart = kFileHeaderBytes + picture.rowsOffset;
  const uint64_t end = layout.pixelStart + picture.dib.rowsBytes;
  if (runLength) {
    bool ended = false;
    layout.rowsHeld = RunLengthRowsFinished(file, layout.pixelStart, layout.pixelStart + picture.heldBytes,
                                            layout.compression == 2, layout.rowCount, &ended);
    layout.shortOfRows = size < end && !ended && layout.rowsHeld < layout.rowCount;
  } else {
    layout.rowsHeld = picture.heldBytes / DibRowStride(picture.dib.width, picture.dib.bitCount);
    layout.shortOfRows = !picture.allHeld;
  }
  return layout;
}

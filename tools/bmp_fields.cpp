// BMP fields for info and warnings.
#include "bmp_fields.h"

#include <algorithm>

namespace {

constexpr uint64_t kFileHeaderBytes = 14;

// A field that would pass the end reads as 0, so callers need no length check. The top byte is
// cast before its shift because a promoted int would run into its sign bit.
uint32_t Le32(const std::vector<unsigned char>& file, uint64_t at) {
  if (at + 4 > file.size()) return 0;
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
}

// Bytes of bit-field masks kept behind a 40-byte header (BI_BITFIELDS, BI_ALPHABITFIELDS).
uint64_t MaskBytes(const BmpLayout& layout) {
  if (layout.headerSize != 40) return 0;
  return layout.compression == 3 ? 12 : layout.compression == 6 ? 16 : 0;
}

}  // namespace

uint64_t BmpOffBits(const std::vector<unsigned char>& file) { return Le32(file, 10); }

// Derived from the space between headers and rows: an uncompressed picture with a 40-byte header
// and rows at 1078 gives (1078 - 54) / 4 = 256.
uint64_t BmpColourEntries(const BmpLayout& layout) {
  const uint64_t before = kFileHeaderBytes + layout.headerSize + MaskBytes(layout);
  // Tested first because the unsigned subtraction below would wrap.
  if (layout.pixelStart <= before) return 0;
  return (layout.pixelStart - before) / (layout.headerSize == 12 ? 3 : 4);
}

bool BmpCarriesAlpha(const std::vector<unsigned char>& file, const BmpLayout& layout) {
  if (layout.bitCount != 32) return false;
  // Offset 52 fits both cases: the alpha field inside a header of 56 bytes or more, and the last
  // of four masks behind a 40-byte one (40 + 12).
  const uint64_t alphaMask = layout.headerSize >= 56                              ? Le32(file, kFileHeaderBytes + 52)
                             : layout.compression == 6 && layout.headerSize == 40 ? Le32(file, kFileHeaderBytes + 52)
                                                                                  : 0;
  if (layout.compression == 3 || layout.compression == 6) return alphaMask != 0;
  if (layout.compression != 0) return false;
  const uint64_t end =
      std::min<uint64_t>(file.size(), layout.pixelStart + 4 * static_cast<uint64_t>(layout.width) * layout.rowsHeld);
  for (uint64_t at = layout.pixelStart + 3; at < end; at += 4) {
    if (file[at] != 0) return true;
  }
  return false;
}

RunLengthEnding ReadRunLengthEnding(const std::vector<unsigned char>& file, const BmpLayout& layout) {
  RunLengthEnding ending;
  if (layout.compression != 1 && layout.compression != 2) return ending;
  // biSizeImage takes header bytes 20 to 23; a shorter header counts as 0, which leaves nothing to
  // walk.
  const uint64_t sizeImage = layout.headerSize >= 24 ? Le32(file, kFileHeaderBytes + 20) : 0;
  const uint64_t end = std::min<uint64_t>(file.size(), layout.pixelStart + sizeImage);
  uint64_t rows = 0;
  for (uint64_t at = layout.pixelStart; at + 1 < end && rows < layout.rowCount;) {
    const unsigned count = file[at], code = file[at + 1];
    at += 2;
    if (count != 0) continue;  // an encoded run
    if (code == 0) {
      ++rows;
    } else if (code == 1) {
      ending.rowsReached = rows + 1;
      ending.early = rows + 1 < layout.rowCount;
      return ending;
    } else if (code == 2) {
      // Of a delta's two bytes, columns then rows, just the second moves the row.
      if (at + 1 < end) rows += file[at + 1];
      at += 2;
    } else {
      // RLE4 packs two pixels a byte: 5 pixels take 3 bytes, padded to 4; in RLE8 they take 5,
      // padded to 6.
      const uint64_t bytes = layout.compression == 2 ? (code + 1) / 2 : code;
      at += (bytes + 1) / 2 * 2;  // literal runs are padded to a whole 16-bit word
    }
  }
  // No end-of-bitmap code was met. Deltas can carry rows past the last one, hence the cap. Of 4
  // rows, 2 ended gives row 3 and never.
  ending.rowsReached = std::min(rows + 1, layout.rowCount);
  ending.never = rows + 1 < layout.rowCount;
  return ending;
}

const char* BmpHeaderName(uint32_t headerSize) {
  switch (headerSize) {
    case 12:
      return "BITMAPCOREHEADER";
    case 16:
      return "OS22XBITMAPHEADER (short)";
    case 40:
      return "BITMAPINFOHEADER";
    case 52:
      return "BITMAPV2INFOHEADER";
    case 56:
      return "BITMAPV3INFOHEADER";
    case 64:
      return "OS22XBITMAPHEADER";
    case 108:
      return "BITMAPV4HEADER";
    case 124:
      return "BITMAPV5HEADER";
    default:
      return "unknown";
  }
}

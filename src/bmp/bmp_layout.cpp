// The rows of a BMP file, found by its own header as today's writers lay files out, and bounded by what the road
// may read.
#include "bmp/bmp_layout.h"

#include <algorithm>

#include "bmp/bmp_file_header.h"
#include "dib/byte_cursor.h"

namespace {

constexpr uint32_t kHeightOffset = 8;      // biHeight, in the packed DIB
constexpr uint32_t kCoreHeightOffset = 6;  // bcHeight, a WORD
constexpr uint32_t kSizeImageOffset = 20;  // biSizeImage

bool IsRunLength(uint32_t compression) { return compression == BI_RLE8 || compression == BI_RLE4; }

// Rows of any other compression (JPEG, PNG, the 12-byte header's Huffman and 24-bit run-length codes) have a
// length that nothing here knows, and GDI draws none of them on a device.
bool IsKnownCompression(uint32_t compression) {
  return compression == BI_RGB || IsRunLength(compression) || compression == BI_BITFIELDS;
}

void PutLe16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Of the rows at rowsOffset, the bytes that lie within the readable ones: whole rows, or any run-length bytes.
uint64_t HeldRowBytes(const DibLayout& dib, uint64_t rowsOffset, uint64_t readable) {
  const uint64_t within = readable > rowsOffset ? std::min(dib.rowsBytes, readable - rowsOffset) : 0;
  if (within == dib.rowsBytes || IsRunLength(dib.compression)) return within;
  const uint64_t stride = DibRowStride(dib.width, dib.bitCount);  // not 0: rowsBytes > within
  return within / stride * stride;
}

}  // namespace

BmpRefusal JudgeBmpLead(const uint8_t* lead, uint64_t arrived) {
  if (arrived < kBmpFileHeaderBytes) return BmpRefusal::kFileHeaderCut;
  if (!HasBmpSignature(lead)) return BmpRefusal::kNoSignature;
  const uint8_t* dib = lead + kBmpFileHeaderBytes;
  const uint32_t infoBytes = static_cast<uint32_t>(std::min<uint64_t>(arrived - kBmpFileHeaderBytes, kBmpInfoReadBytes));
  if (!BmpInfoReadSuffices(dib, infoBytes)) return BmpRefusal::kInfoReadCut;
  int32_t width = 0, height = 0;
  if (!ReadDibSize(dib, infoBytes, &width, &height)) return BmpRefusal::kUnknownHeaderForm;
  return BmpRefusal::kNone;
}

BmpRefusal JudgeBmpImageLead(const uint8_t* image) {
  if (!HasBmpSignature(image)) return BmpRefusal::kNoSignature;
  const uint8_t* dib = image + kBmpFileHeaderBytes;
  // Where bfSize gives the image's length, an image too short for the file exports' two header reads is refused
  // as that file would be; otherwise biSize and the size fields alone are read, bytes 14 to 25.
  const uint64_t readable = BmpImageReadable(image);
  if (readable != kBmpReadableAsDescribed &&
      !BmpInfoReadSuffices(dib, static_cast<uint32_t>(std::min<uint64_t>(readable - kBmpFileHeaderBytes,
                                                                        kBmpInfoReadBytes))))
    return BmpRefusal::kInfoReadCut;
  int32_t width = 0, height = 0;
  if (!ReadDibSize(dib, kCoreHeaderBytes, &width, &height)) return BmpRefusal::kUnknownHeaderForm;
  return BmpRefusal::kNone;
}

BmpRefusal JudgeBmpLayout(const uint8_t* fileHeader, const uint8_t* dib, uint64_t dibAvailable, uint64_t readable,
                          BmpPictureLayout* layout) {
  BmpPictureLayout out{};
  if (!ReadDibLayout(dib, dibAvailable, &out.dib)) {
    uint32_t headerSize = 0;
    return ReadLe32At(dib, dibAvailable, 0, &headerSize) && !IsDibHeaderForm(headerSize)
               ? BmpRefusal::kUnknownHeaderForm
               : BmpRefusal::kInfoReadCut;
  }
  // A compression nothing here reads is named before what its header then fails to describe (JPEG and PNG
  // rows come with a bit count of 0).
  if (!IsKnownCompression(out.dib.compression)) return BmpRefusal::kUnknownCompression;
  switch (out.dib.rowsFault) {
    case DibRowsFault::kNegativeWidth: return BmpRefusal::kNegativeWidth;
    case DibRowsFault::kNoBitCount: return BmpRefusal::kNoBitCount;
    case DibRowsFault::kRunLengthWithoutLength: return BmpRefusal::kRunLengthWithoutLength;
    case DibRowsFault::kNone: break;
  }
  const DibLayout& d = out.dib;
  if (readable == kBmpReadableAsDescribed) {
    // rowsBytes < 2^62 and tableEnd < 2^35: the sum cannot wrap.
    out.readable = d.tableEnd + d.rowsBytes;
  } else {
    if (readable < kBmpFileHeaderBytes) return BmpRefusal::kFileHeaderCut;
    out.readable = readable - kBmpFileHeaderBytes;
    const uint64_t leadBytes = d.headerSize == kCoreHeaderBytes ? kCoreHeaderBytes : kBmpInfoReadBytes;
    if (out.readable < leadBytes) return BmpRefusal::kInfoReadCut;
  }
  out.infoEnd = d.tableReadEnd;
  if (out.infoEnd > out.readable) return BmpRefusal::kInfoBeyondBytes;

  uint32_t offBits = 0;
  ReadLe32At(fileHeader, kBmpFileHeaderBytes, kBmpOffBitsOffset, &offBits);
  out.rowsOffset = d.tableEnd;
  if (offBits >= kBmpFileHeaderBytes) {
    const uint64_t offBitsInDib = offBits - kBmpFileHeaderBytes;
    if (offBitsInDib >= d.tableOffset && offBitsInDib + d.rowsBytes <= out.readable) out.rowsOffset = offBitsInDib;
  }
  out.heldBytes = HeldRowBytes(d, out.rowsOffset, out.readable);
  out.allHeld = out.heldBytes == d.rowsBytes;
  *layout = out;
  return BmpRefusal::kNone;
}

bool LayOutBmp(const uint8_t* fileHeader, const uint8_t* dib, uint64_t dibAvailable, uint64_t readable,
               BmpPictureLayout* layout) {
  return JudgeBmpLayout(fileHeader, dib, dibAvailable, readable, layout) == BmpRefusal::kNone;
}

uint64_t BmpImageReadable(const uint8_t* image) {
  uint32_t fileSize = 0, headerSize = 0;
  ReadLe32At(image, kBmpFileHeaderBytes + 4, kBmpSizeOffset, &fileSize);
  ReadLe32At(image, kBmpFileHeaderBytes + 4, kBmpFileHeaderBytes, &headerSize);
  if (fileSize >= uint64_t{kBmpFileHeaderBytes} + headerSize) return fileSize;
  return kBmpReadableAsDescribed;
}

BmpRefusal JudgeBmpImage(const uint8_t* image, uint64_t available, BmpPictureLayout* layout) {
  const uint64_t readable = BmpImageReadable(image);
  const uint64_t bound = std::min(readable, available);
  const uint64_t dibAvailable = bound == kBmpReadableAsDescribed ? kLongestHeaderBytes
                                : bound > kBmpFileHeaderBytes  ? bound - kBmpFileHeaderBytes
                                                               : 0;
  return JudgeBmpLayout(image, image + kBmpFileHeaderBytes, dibAvailable, readable, layout);
}

bool LayOutBmpImage(const uint8_t* image, uint64_t available, BmpPictureLayout* layout) {
  return JudgeBmpImage(image, available, layout) == BmpRefusal::kNone;
}

uint64_t BmpImageHeaderReach(const uint8_t* image) {
  uint32_t headerSize = 0;
  ReadLe32At(image, kBmpFileHeaderBytes + 4, kBmpFileHeaderBytes, &headerSize);
  return kBmpFileHeaderBytes + (headerSize == kCoreHeaderBytes ? kCoreHeaderBytes : kInfoHeaderBytes);
}

uint64_t BmpLayoutReach(const BmpPictureLayout& layout) {
  return kBmpFileHeaderBytes + std::max(layout.infoEnd, layout.rowsOffset + layout.heldBytes);
}

bool LimitHeaderToHeldRows(uint8_t* header, const BmpPictureLayout& layout, uint64_t heldBytes) {
  const DibLayout& d = layout.dib;
  if (heldBytes >= d.rowsBytes || d.rowsBytes == 0) return true;  // every row there is
  if (IsRunLength(d.compression)) {
    PutLe32(header + kSizeImageOffset, static_cast<uint32_t>(heldBytes));  // below the biSizeImage it replaces
    return heldBytes != 0;
  }
  const uint64_t heldRows = heldBytes / DibRowStride(d.width, d.bitCount);
  if (d.headerSize == kCoreHeaderBytes) {
    PutLe16(header + kCoreHeightOffset, static_cast<uint32_t>(heldRows));
  } else {
    // Fewer rows than |biHeight|, so the count fits; the sign keeps the rows' order.
    const int64_t rows = static_cast<int64_t>(heldRows);
    PutLe32(header + kHeightOffset, static_cast<uint32_t>(d.height < 0 ? -rows : rows));
  }
  return heldRows != 0;
}

bool ReadBmpSize(const uint8_t* dib, uint64_t dibAvailable, int* width, int* height) {
  int32_t storedWidth = 0, storedHeight = 0;
  if (!ReadDibSize(dib, dibAvailable, &storedWidth, &storedHeight)) return false;
  *width = storedWidth;
  *height = storedHeight;
  return true;
}

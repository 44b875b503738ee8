// The BMP layout as the command reads it: the library's own rules (qorvel_layout), with the command's words for
// what they refuse.
#include "bmp_layout.h"

#include <algorithm>
#include <cstring>

#include "bmp/bmp_file_header.h"
#include "bmp/bmp_layout.h"
#include "bmp/rle_extent.h"
#include "dib/byte_cursor.h"
#include "gif/gif_header.h"

namespace {

// The OS/2 2.x headers (16 and 64 bytes; the library reads only the 64-byte one) give compressions 3 and 4 other
// meanings.
bool IsOs2Header(uint32_t size) { return size == 16 || size == 64; }

bool IsRunLength(uint32_t compression) { return compression == BI_RLE8 || compression == BI_RLE4; }

std::string Bytes(uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// Why GDI draws nothing of rows the library hands it: a depth that the compression does not take, or none of
// the BMP depths. The library takes such files (it does not look at the drawing's result).
std::string DepthFault(int bitCount, uint32_t compression, uint32_t headerSize) {
  // Compression mismatches are reported before an unknown depth: RLE8 at 5 bits says it needs 8,
  // while 5 bits uncompressed falls through to the last message.
  const bool depthKnown = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
                          bitCount == 32;
  const std::string text = CompressionText(compression, headerSize);
  if (compression == BI_RLE8 && bitCount != 8) return text + " needs 8 bits per pixel, not " + std::to_string(bitCount);
  if (compression == BI_RLE4 && bitCount != 4) return text + " needs 4 bits per pixel, not " + std::to_string(bitCount);
  if (compression == BI_BITFIELDS && bitCount != 16 && bitCount != 32) {
    return text + " needs 16 or 32 bits per pixel, not " + std::to_string(bitCount);
  }
  if (!depthKnown) return std::to_string(bitCount) + " bits per pixel is no BMP depth (1, 4, 8, 16, 24 or 32)";
  return "";
}

// The words for a refusal of the road's rules, of a file or image of `length` bytes whose first `size` are at
// start.
std::string RefusalText(BmpRefusal refusal, BmpRoad road, const unsigned char* start, uint64_t size,
                        uint64_t length, const DibLayout& dib, uint64_t readable) {
  const bool memory = road == BmpRoad::kMemory;
  uint32_t headerSize = 0;
  // The header size field ends at byte 18 (14 + 4), so no more than that is offered to the read;
  // headerSize starts at 0 for a start too short to hold it.
  ReadLe32At(start, std::min<uint64_t>(size, 18), kBmpFileHeaderBytes, &headerSize);
  // A 12-byte header needs 14 + 12 = 26 bytes; with other sizes the lead is the file header plus
  // the library's fixed info read.
  const uint64_t lead = kBmpFileHeaderBytes + (headerSize == kCoreHeaderBytes ? kCoreHeaderBytes : kBmpInfoReadBytes);
  switch (refusal) {
    case BmpRefusal::kNone:
      return "";
    case BmpRefusal::kFileHeaderCut:
      return "it ends after " + Bytes(length) + ", inside its 14-byte file header";
    case BmpRefusal::kNoSignature: {
      const std::string kind = OtherFormat(start, size);
      return "it does not start with \"BM\"" + (kind.empty() ? std::string() : "; it is " + kind);
    }
    case BmpRefusal::kInfoReadCut:
      if (memory) {
        // On the memory road the limit quoted is the readable count taken from the image itself,
        // not the length of the bytes given.
        return "its bfSize " + std::to_string(readable) + " is less than the " + std::to_string(lead) +
               " bytes the library reads first";
      }
      return "it holds " + Bytes(length) + ", fewer than the " + std::to_string(lead) +
             " that the library reads first" + (lead == kBmpLeadBytes ? " (26 behind a 12-byte header)" : "");
    case BmpRefusal::kUnknownHeaderForm:
      return "header size " + std::to_string(headerSize) +
             " is none of the layouts the library reads (12, 40, 52, 56, 64, 108 or 124 bytes)";
    case BmpRefusal::kNegativeWidth:
      return "its width " + std::to_string(dib.width) + " is negative";
    case BmpRefusal::kNoBitCount:
      return "its header gives 0 bits per pixel";
    case BmpRefusal::kRunLengthWithoutLength:
      return CompressionText(dib.compression, dib.headerSize) + " without its data's length (biSizeImage is 0)";
    case BmpRefusal::kUnknownCompression:
      return CompressionText(dib.compression, dib.headerSize) + " is not drawn";
    case BmpRefusal::kInfoBeyondBytes:
      // tableReadEnd counts from the info header, so the 14 bytes of the file header are added to
      // give an offset comparable with the file's length.
      return "its header, masks and colour table take " + Bytes(kBmpFileHeaderBytes + dib.tableReadEnd) +
             ", more than " +
             (memory ? "the " + std::to_string(readable) + " its bfSize gives" : "the file's " + std::to_string(length));
  }
  return "";
}

}  // namespace

// The header size matters for values 3 and 4 alone: 3 is "Huffman 1D" behind a 64-byte header but
// "bit fields" behind a 40-byte one.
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

// The 16-byte form gets a name here although the refusal text for unknown header forms leaves it
// out of the sizes the library reads.
const char* BmpHeaderName(uint32_t headerSize) {
  switch (headerSize) {
    case 12: return "BITMAPCOREHEADER";
    case 16: return "OS22XBITMAPHEADER (short)";
    case 40: return "BITMAPINFOHEADER";
    case 52: return "BITMAPV2INFOHEADER";
    case 56: return "BITMAPV3INFOHEADER";
    case 64: return "OS22XBITMAPHEADER";
    case 108: return "BITMAPV4HEADER";
    case 124: return "BITMAPV5HEADER";
    default: return "unknown";
  }
}

std::string OtherFormat(const unsigned char* start, uint64_t size) {
  const auto starts = [&](const char* signature, size_t length) {
    return size >= length && std::memcmp(start, signature, length) == 0;
  };
  // IsGifHeader is given no length, so the six bytes of a GIF signature must be known to be there
  // first; the lambda makes the same check before its memcmp.
  if (size >= 6 && IsGifHeader(start)) return "a GIF file";
  if (starts("BM", 2)) return "a BMP file";
  if (starts("\x89PNG\r\n\x1a\n", 8)) return "a PNG file";
  if (starts("\xff\xd8\xff", 3)) return "a JPEG file";
  if (starts("MZ", 2)) return "a program or DLL (draw its bitmaps with --resource ID)";
  return "";
}

// Judges in two stages: the lead, as the measuring export does, then the full layout, as the
// drawing exports do. A refusal at either stage returns early and leaves the later fields at their
// defaults, so callers must look at fault before relying on them.
BmpLayout ReadBmpLayout(const unsigned char* start, uint64_t startSize, uint64_t length, BmpRoad road) {
  BmpLayout out;
  const uint64_t size = std::min(startSize, length);
  // The lead as the road's measuring export reads it.
  BmpRefusal refusal = BmpRefusal::kNone;
  uint64_t readable = length;
  if (road == BmpRoad::kFile) {
    refusal = JudgeBmpLead(start, std::min<uint64_t>(size, kBmpLeadBytes));
  } else {
    // The memory exports read 26 bytes before anything else; an image shorter than that is not handed over.
    out.reach = kBmpFileHeaderBytes + kCoreHeaderBytes;
    // A 20-byte image stops here with reach 26 and both faults set, before JudgeBmpImageLead,
    // which takes no length, can read past its end.
    if (size < out.reach) {
      out.beyondImage = true;
      out.fault = out.measureFault = "it holds " + Bytes(size) + ", fewer than the " + std::to_string(out.reach) +
                                     " that the memory exports read first";
      return out;
    }
    refusal = JudgeBmpImageLead(start);
    readable = BmpImageReadable(start);
  }
  DibLayout dib{};
  const uint8_t* header = start + kBmpFileHeaderBytes;
  const uint64_t headerBytes = size > kBmpFileHeaderBytes ? size - kBmpFileHeaderBytes : 0;
  if (refusal == BmpRefusal::kNone) ReadDibLayout(header, headerBytes, &dib);
  out.measureFault = RefusalText(refusal, road, start, size, length, dib, readable);
  // What the measuring export refuses, the drawing exports refuse too; the second stage replaces
  // this text with its own verdict.
  out.fault = out.measureFault;
  if (refusal != BmpRefusal::kNone) return out;

  out.headerSize = dib.headerSize;
  out.width = dib.width;
  out.height = dib.height;
  out.bitCount = dib.bitCount;
  out.compression = dib.compression;
  out.colourCount = dib.colorCount;
  uint32_t offBits = 0;
  ReadLe32At(start, size, kBmpOffBitsOffset, &offBits);
  out.offBits = offBits;
  // The negation is done in 64 bits, so even a stored height of -2147483648 does not overflow; -60
  // gives 60 rows.
  out.rowCount = static_cast<uint64_t>(out.height < 0 ? -out.height : out.height);
  // Provisional: directly behind the colour table. It stays so if the drawing layout is refused,
  // and otherwise gives way to the offset the library chose.
  out.rowsAt = kBmpFileHeaderBytes + dib.tableEnd;

  // The drawing exports' layout, on what the road may read.
  BmpPictureLayout picture{};
  if (road == BmpRoad::kFile) {
    // The header bytes are capped at the library's info read, but the whole file length is passed,
    // so rows are judged against the full file even when just its start is at hand.
    refusal = JudgeBmpLayout(start, header, std::min<uint64_t>(headerBytes, kBmpInfoReadBytes), length, &picture);
  } else if (length < BmpImageHeaderReach(start)) {
    refusal = BmpRefusal::kInfoReadCut;  // the header's fields lie beyond the image
  } else {
    // Called without a length, so the test above must first show that the image covers the header
    // fields it reads.
    refusal = JudgeBmpImage(start, kBmpReadableAsDescribed, &picture);
  }
  out.fault = RefusalText(refusal, road, start, size, length, dib, readable);
  if (road == BmpRoad::kMemory) {
    // The reach only grows: from 26 to the header's extent, then to the rows' once the layout is
    // accepted.
    out.reach = std::max(out.reach, BmpImageHeaderReach(start));
    if (refusal == BmpRefusal::kNone) out.reach = std::max(out.reach, BmpLayoutReach(picture));
    out.beyondImage = out.reach > length;
    if (out.beyondImage) {
      // Replaces any earlier text, including that of kInfoReadCut set above, whose reach is past
      // the length as well. An image of 1000 bytes with a reach of 1078 is reported with those two
      // numbers.
      out.fault = "it holds " + Bytes(length) + ", less than the " + std::to_string(out.reach) +
                  " its header makes QBMP_DrawMemFile read";
    }
  }
  // An accepted layout goes on even when beyondImage has set a fault, so its remaining fields are
  // still filled in.
  if (refusal != BmpRefusal::kNone) return out;
  if (out.width == 0) out.undrawn = "its width is 0";
  else if (out.height == 0) out.undrawn = "its height is 0";
  else out.undrawn = DepthFault(out.bitCount, out.compression, out.headerSize);

  out.rowsAt = kBmpFileHeaderBytes + picture.rowsOffset;
  out.rowsHeldBytes = picture.heldBytes;
  out.shortOfRows = !picture.allHeld;
  const uint64_t stride = DibRowStride(dib.width, dib.bitCount);
  // Run-length rows have no fixed stride and wait for ReadBmpRows. A stride of 0 would divide by
  // zero, so all rows count as held; with a stride of 12, 100 bytes hold 8 whole rows.
  out.rowsHeld = IsRunLength(out.compression) ? 0 : stride == 0 ? out.rowCount : picture.heldBytes / stride;
  if (out.bitCount == 32 && out.compression == BI_BITFIELDS) {
    uint32_t alphaMask = 0;
    // The mask at offset 52 ends at byte 56, so shorter headers have none. Uncompressed pictures
    // get their answer from the pixels in ReadBmpRows.
    out.alpha = dib.headerSize >= 56 && ReadLe32At(header, headerBytes, 52, &alphaMask) && alphaMask != 0;
  }
  return out;
}

// rows must point at the byte at rowsAt, and the layout must come from ReadBmpLayout, whose
// rowsHeldBytes caps the size.
void ReadBmpRows(const unsigned char* rows, uint64_t size, BmpLayout* layout) {
  size = std::min(size, layout->rowsHeldBytes);
  if (IsRunLength(layout->compression)) {
    const RunLengthExtent extent = WalkRunLength(rows, size, layout->compression == BI_RLE4, layout->rowCount);
    layout->rowsHeld = extent.rowsFinished;
    // Too few bytes matter only if the data was really cut: an end-of-bitmap record or a finished
    // last row clears the flag.
    layout->shortOfRows = layout->shortOfRows && !extent.endOfBitmap && extent.rowsFinished < layout->rowCount;
    // An end-of-bitmap record in row 7 of 10 sets this flag and runLengthRow 7; data running out
    // there sets the next flag instead.
    layout->runLengthEndsEarly = extent.endOfBitmap && extent.rowReached < layout->rowCount;
    layout->runLengthNeverEnds = !extent.endOfBitmap && extent.rowReached < layout->rowCount;
    layout->runLengthRow = extent.rowReached;
  } else if (layout->bitCount == 32 && layout->compression == BI_RGB) {
    // 32-bit rows have no padding, so steps of 4 from byte 3 meet each pixel's fourth byte across
    // row ends; the first non-zero one stops the scan.
    for (uint64_t at = 3; at < size && !layout->alpha; at += 4) layout->alpha = rows[at] != 0;
  }
}

uint64_t BmpFileNeedAtMost(const unsigned char* start, uint64_t startSize) {
  // As if the file were longer than any: the rows lie at bfOffBits wherever it points past the header. A shorter
  // file may have them behind the colour table instead, or fewer of them; a refusal here holds at any length.
  constexpr uint64_t kLongerThanAny = uint64_t{1} << 63;
  BmpPictureLayout picture{};
  // The lead must be judged first: startSize - 14 in the second call would wrap for a start
  // shorter than the file header.
  if (JudgeBmpLead(start, std::min<uint64_t>(startSize, kBmpLeadBytes)) != BmpRefusal::kNone ||
      JudgeBmpLayout(start, start + kBmpFileHeaderBytes, std::min<uint64_t>(startSize - kBmpFileHeaderBytes,
                                                                            kBmpInfoReadBytes),
                     kLongerThanAny, &picture) != BmpRefusal::kNone) {
    // A refused file needs no rows, so the start bytes suffice, or fewer if the file has fewer.
    return std::min(startSize, kBmpStartBytes);
  }
  // Covers the other place for the rows, behind the table; the larger of both needs is taken, and
  // never less than the start that the command reads itself.
  const uint64_t behindTable = kBmpFileHeaderBytes + picture.dib.tableEnd + picture.dib.rowsBytes;
  return std::max({BmpLayoutReach(picture), behindTable, std::min(startSize, kBmpStartBytes)});
}

BmpLayout ReadBmpImageLayout(const std::vector<unsigned char>& image, BmpRoad road) {
  BmpLayout layout = ReadBmpLayout(image.data(), image.size(), image.size(), road);
  // The offset test keeps the pointer inside the image and the subtraction from wrapping; a
  // faulted image, such as one whose reach passes its end, has its rows left unread.
  if (layout.fault.empty() && layout.rowsAt < image.size()) {
    ReadBmpRows(image.data() + layout.rowsAt, image.size() - layout.rowsAt, &layout);
  }
  return layout;
}

// The BMP file read shared by both drawing exports: three reads, one block, no copy of the rows.
#include "bmp/bmp_file_read.h"

#include <cstring>

#include "dib/packed_dib.h"

namespace {

// GDI reads the three masks of a BI_BITFIELDS picture right behind the 40-byte header, wherever the colour table
// and rows are placed; the block must hold them too.
constexpr uint32_t kBitfieldsEnd = 40 + 3 * 4;

// How far into the block the header, colour table and rows reach, for a header that PackedDibFits accepted.
// Nothing beyond this point is read by anyone, so a short file needs zeros only up to here; that keeps a huge
// bfSize in front of a small picture from costing a pass over memory that is never drawn.
uint64_t DescribedDibBytes(const BITMAPINFOHEADER& header) {
  const uint64_t rowsStart = 40 + 4 * static_cast<uint64_t>(DibColorCount(header));
  if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) return rowsStart + header.biSizeImage;
  const int64_t height = header.biHeight;
  const uint64_t stride = (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
  const uint64_t rowsEnd = rowsStart + stride * static_cast<uint64_t>(height < 0 ? -height : height);
  return header.biCompression == BI_BITFIELDS && rowsEnd < kBitfieldsEnd ? kBitfieldsEnd : rowsEnd;
}

}  // namespace

bool OpenBmpFile(const BmpFileFunctions& files, LPCSTR path, BmpFileLead* lead) {
  if (path == nullptr || !files.open(path, &lead->file)) return false;
  const bool read = files.readExactly(lead->file, lead->bytes, kBmpFileHeaderBytes) &&
                    HasBmpSignature(lead->bytes) &&
                    files.readExactly(lead->file, lead->bytes + kBmpFileHeaderBytes, kBmpInfoReadBytes);
  if (!read) files.close(lead->file);
  return read;
}

BITMAPINFOHEADER LeadDibHeader(const BmpFileLead& lead) { return ReadDibHeader(lead.bytes + kBmpFileHeaderBytes); }

bool ReadBmpFileBlock(const BmpFileFunctions& files, const BmpFileLead& lead, BmpFileBlock* block) {
  const uint32_t fileSize = ReadLe32(lead.bytes + kBmpSizeOffset);
  // Below 58 bytes the block could not hold the 44 bytes already read.
  if (fileSize < kBmpLeadBytes) return false;
  const uint32_t blockSize = fileSize - kBmpFileHeaderBytes;
  const BITMAPINFOHEADER header = LeadDibHeader(lead);
  if (!PackedDibFits(header, blockSize)) return false;
  if (header.biCompression == BI_BITFIELDS && blockSize < kBitfieldsEnd) return false;

  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, blockSize);
  if (memory == nullptr) return false;
  uint8_t* dib = static_cast<uint8_t*>(GlobalLock(memory));
  if (dib == nullptr) {
    GlobalFree(memory);
    return false;
  }

  // A file shorter than its bfSize is still drawn, as older callers expect; what it did not deliver is zero,
  // so that no leftover memory reaches the device.
  const uint32_t restSize = fileSize - kBmpLeadBytes;
  const uint64_t arrivedEnd = kBmpInfoReadBytes + files.readUpTo(lead.file, dib + kBmpInfoReadBytes, restSize);
  const uint64_t describedEnd = DescribedDibBytes(header);
  if (arrivedEnd < describedEnd) std::memset(dib + arrivedEnd, 0, static_cast<size_t>(describedEnd - arrivedEnd));
  std::memcpy(dib, lead.bytes + kBmpFileHeaderBytes, kBmpInfoReadBytes);

  *block = BmpFileBlock{memory, dib, blockSize};
  return true;
}

void ReleaseBmpFileBlock(const BmpFileBlock& block) {
  HGLOBAL memory = GlobalHandle(block.dib);
  if (memory == nullptr) memory = block.memory;
  GlobalUnlock(memory);
  GlobalFree(memory);
}

// The BMP file read shared by both drawing exports: three reads, one block, no copy of the rows.
#include "bmp/bmp_file_read.h"

#include <cstring>

#include "dib/byte_cursor.h"
#include "dib/packed_dib.h"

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
  uint32_t fileSize = 0;
  if (!ReadLe32At(lead.bytes, sizeof lead.bytes, kBmpSizeOffset, &fileSize)) return false;
  // Below 58 bytes the block could not hold the 44 bytes already read.
  if (fileSize < kBmpLeadBytes) return false;
  const uint32_t blockSize = fileSize - kBmpFileHeaderBytes;
  const BITMAPINFOHEADER header = LeadDibHeader(lead);
  // Nothing beyond the extent is read by anyone, so a short file needs zeros only up to there, and a huge
  // bfSize in front of a small picture costs no pass over memory that is never drawn.
  uint64_t describedEnd = 0;
  if (!PackedDibExtent(header, &describedEnd) || describedEnd > blockSize) return false;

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
  if (arrivedEnd < describedEnd) std::memset(dib + arrivedEnd, 0, static_cast<size_t>(describedEnd - arrivedEnd));
  std::memcpy(dib, lead.bytes + kBmpFileHeaderBytes, kBmpInfoReadBytes);

  *block = BmpFileBlock{memory, dib};
  return true;
}

void ReleaseBmpFileBlock(const BmpFileBlock& block) {
  HGLOBAL memory = GlobalHandle(block.dib);
  if (memory == nullptr) memory = block.memory;
  GlobalUnlock(memory);
  GlobalFree(memory);
}

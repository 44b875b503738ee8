// The BMP file read shared by both drawing exports: three reads, one block bounded by what the file holds, no
// copy of the rows.
#include "bmp/bmp_file_read.h"

#include <algorithm>
#include <cstring>

#include "bmp/bmp_layout.h"
#include "dib/byte_cursor.h"
#include "dib/packed_dib.h"

namespace {

constexpr uint32_t kHeightOffset = 8;       // biHeight, in the packed DIB
constexpr uint32_t kCoreHeightOffset = 6;   // bcHeight, a WORD
constexpr uint32_t kSizeImageOffset = 20;   // biSizeImage

void PutLe16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Makes the block's header describe no more rows than arrived (heldEnd bytes of the packed DIB); false when the
// picture has rows and not one of them did.
bool KeepHeldRows(uint8_t* dib, const BmpLayout& layout, uint64_t heldEnd) {
  const uint64_t rowsEnd = layout.rowsOffset + layout.dib.rowsBytes;
  if (heldEnd >= rowsEnd || layout.dib.rowsBytes == 0) return true;  // every row there is arrived
  const uint64_t heldBytes = heldEnd > layout.rowsOffset ? heldEnd - layout.rowsOffset : 0;
  if (layout.dib.compression == BI_RLE8 || layout.dib.compression == BI_RLE4) {
    PutLe32(dib + kSizeImageOffset, static_cast<uint32_t>(heldBytes));  // below the biSizeImage it replaces
    return heldBytes != 0;
  }
  const uint64_t heldRows = heldBytes / DibRowStride(layout.dib.width, layout.dib.bitCount);
  if (layout.dib.headerSize == kCoreHeaderBytes) {
    PutLe16(dib + kCoreHeightOffset, static_cast<uint32_t>(heldRows));
  } else {
    // Fewer rows than |biHeight|, so the count fits; the sign keeps the rows' order.
    const int64_t rows = static_cast<int64_t>(heldRows);
    PutLe32(dib + kHeightOffset, static_cast<uint32_t>(layout.dib.height < 0 ? -rows : rows));
  }
  return heldRows != 0;
}

}  // namespace

bool OpenBmpFile(const BmpFileFunctions& files, LPCSTR path, BmpFileLead* lead) {
  if (path == nullptr || !files.open(path, &lead->file)) return false;
  uint8_t* dib = lead->bytes + kBmpFileHeaderBytes;
  bool read = files.readExactly(lead->file, lead->bytes, kBmpFileHeaderBytes) && HasBmpSignature(lead->bytes);
  if (read) {
    lead->infoBytes = files.readUpTo(lead->file, dib, kBmpInfoReadBytes);
    read = BmpInfoReadSuffices(dib, lead->infoBytes);
  }
  if (!read) files.close(lead->file);
  return read;
}

bool ReadBmpFileBlock(const BmpFileFunctions& files, const BmpFileLead& lead, BmpFileBlock* block) {
  const uint8_t* leadDib = lead.bytes + kBmpFileHeaderBytes;
  BmpLayout layout;
  if (!ReadBmpLayout(lead.bytes, leadDib, lead.infoBytes, &layout)) return false;
  // Below this the block could not hold the bytes already read that belong to the header.
  const uint32_t smallestFile =
      kBmpFileHeaderBytes + (layout.dib.headerSize == kCoreHeaderBytes ? kCoreHeaderBytes : kBmpInfoReadBytes);
  if (layout.fileSize < smallestFile) return false;
  if (!layout.extentKnown || layout.extent > layout.fileSize - kBmpFileHeaderBytes) return false;
  uint64_t fileLength = 0;
  if (!files.length(lead.file, &fileLength)) return false;

  // The picture's extent bounds the block, whatever bfSize says; the file's length bounds what is committed.
  const uint64_t afterLead = kBmpFileHeaderBytes + uint64_t{lead.infoBytes};
  const uint64_t fileHolds = lead.infoBytes + (fileLength > afterLead ? fileLength - afterLead : 0);
  const uint64_t heldEnd = std::min(layout.extent, fileHolds);
  // GDI reads the header, masks and colour table whatever the rows; a short file's missing part of them is zero.
  const uint64_t blockSize = std::max(heldEnd, layout.dib.tableReadEnd);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(blockSize));
  if (memory == nullptr) return false;
  uint8_t* dib = static_cast<uint8_t*>(GlobalLock(memory));
  if (dib == nullptr) {
    GlobalFree(memory);
    return false;
  }

  const uint32_t copied = static_cast<uint32_t>(std::min<uint64_t>(lead.infoBytes, blockSize));
  uint64_t arrivedEnd = copied;
  // heldEnd - infoBytes < bfSize: the count fits in 32 bits.
  if (heldEnd > lead.infoBytes) {
    arrivedEnd += files.readUpTo(lead.file, dib + lead.infoBytes, static_cast<uint32_t>(heldEnd - lead.infoBytes));
  }
  if (arrivedEnd < blockSize) std::memset(dib + arrivedEnd, 0, static_cast<size_t>(blockSize - arrivedEnd));
  std::memcpy(dib, leadDib, copied);

  // A file shorter than its picture is still drawn, as older callers expect: the rows it holds.
  const bool rowsHeld = KeepHeldRows(dib, layout, arrivedEnd);
  *block = BmpFileBlock{memory, dib, rowsHeld ? dib + layout.rowsOffset : nullptr, layout.dib.width,
                        layout.dib.height};
  return true;
}

void ReleaseBmpFileBlock(const BmpFileBlock& block) {
  HGLOBAL memory = GlobalHandle(block.dib);
  if (memory == nullptr) memory = block.memory;
  GlobalUnlock(memory);
  GlobalFree(memory);
}

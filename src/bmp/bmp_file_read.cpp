// The BMP file read shared by both drawing exports: the two header reads, then one block that holds the header,
// the colour table and the rows as far as the file backs them, with no copy of the rows and nothing of what lies
// between the table and the rows.
#include "bmp/bmp_file_read.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "bmp/bmp_layout.h"
#include "dib/packed_dib.h"

namespace {

// Reads byte ranges of the packed DIB (file offset 14 onward) in increasing order: what the two header reads
// already hold comes from them, the rest from the file, passing over what no range asks for.
struct DibReader {
  const BmpFileFunctions& files;
  const BmpFileLead& lead;
  uint64_t position;  // of the file, counted from the start of the packed DIB
};

// Bytes of [from, from + count) that arrived at `to`, from the start of the range on.
uint64_t ReadDibRange(DibReader* reader, uint64_t from, uint64_t count, uint8_t* to) {
  uint64_t done = 0;
  if (from < reader->lead.infoBytes) {
    done = std::min<uint64_t>(count, reader->lead.infoBytes - from);
    std::memcpy(to, reader->lead.bytes + kBmpFileHeaderBytes + from, static_cast<size_t>(done));
  }
  if (done == count) return done;
  const uint64_t start = from + done;  // at or past the file's position: the ranges come in order
  if (start != reader->position) {
    if (!reader->files.seek(reader->lead.file, kBmpFileHeaderBytes + start)) return done;
    reader->position = start;
  }
  while (done < count) {
    const uint32_t piece =
        static_cast<uint32_t>(std::min<uint64_t>(count - done, std::numeric_limits<uint32_t>::max()));
    const uint32_t arrived = reader->files.readUpTo(reader->lead.file, to + done, piece);
    reader->position += arrived;
    done += arrived;
    if (arrived < piece) break;
  }
  return done;
}

}  // namespace

bool OpenBmpFile(const BmpFileFunctions& files, LPCSTR path, BmpFileLead* lead) {
  if (path == nullptr || !files.open(path, &lead->file)) return false;
  uint8_t* dib = lead->bytes + kBmpFileHeaderBytes;
  bool read = files.readExactly(lead->file, lead->bytes, kBmpFileHeaderBytes) && HasBmpSignature(lead->bytes);
  if (read) {
    lead->infoBytes = files.readUpTo(lead->file, dib, kBmpInfoReadBytes);
    read = JudgeBmpLead(lead->bytes, kBmpFileHeaderBytes + lead->infoBytes) == BmpRefusal::kNone;
  }
  if (!read) files.close(lead->file);
  return read;
}

bool ReadBmpFileBlock(const BmpFileFunctions& files, const BmpFileLead& lead, BmpFileBlock* block) {
  uint64_t fileLength = 0;
  if (!files.length(lead.file, &fileLength)) return false;
  // The file's own length bounds what is read, whatever bfSize says.
  BmpPictureLayout layout;
  if (!LayOutBmp(lead.bytes, lead.bytes + kBmpFileHeaderBytes, lead.infoBytes, fileLength, &layout)) return false;

  // The rows follow the table in the block; where bfOffBits leaves a gap behind the table, the gap stays in the
  // file. Rows that begin inside the table (bfOffBits behind masks whose biClrUsed has no table) overlap it.
  const bool gapBeforeRows = layout.rowsOffset > layout.infoEnd;
  const uint64_t rowsInBlock = gapBeforeRows ? layout.infoEnd : layout.rowsOffset;
  const uint64_t blockSize = std::max(layout.infoEnd, rowsInBlock + layout.heldBytes);
  if (static_cast<uint64_t>(static_cast<SIZE_T>(blockSize)) != blockSize) return false;  // beyond a 32-bit process
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(blockSize));
  if (memory == nullptr) return false;
  uint8_t* dib = static_cast<uint8_t*>(GlobalLock(memory));
  if (dib == nullptr) {
    GlobalFree(memory);
    return false;
  }

  DibReader reader{files, lead, lead.infoBytes};
  const uint64_t firstRange = gapBeforeRows ? layout.infoEnd : blockSize;
  const uint64_t firstArrived = ReadDibRange(&reader, 0, firstRange, dib);
  uint64_t rowsArrived = 0;
  if (gapBeforeRows) {
    rowsArrived = ReadDibRange(&reader, layout.rowsOffset, layout.heldBytes, dib + layout.infoEnd);
  } else if (firstArrived > layout.rowsOffset) {
    rowsArrived = std::min(layout.heldBytes, firstArrived - layout.rowsOffset);
  }
  // A file that shrank since its length was asked: what did not arrive of the table is zero, and of the rows,
  // only the whole ones that arrived are drawn.
  if (firstArrived < layout.infoEnd) {
    std::memset(dib + firstArrived, 0, static_cast<size_t>(layout.infoEnd - firstArrived));
  }

  // A file shorter than its picture is still drawn, as older callers expect: the rows it holds.
  const bool rowsHeld = LimitHeaderToHeldRows(dib, layout, rowsArrived);
  *block = BmpFileBlock{memory, dib, rowsHeld ? dib + rowsInBlock : nullptr, layout.dib.width, layout.dib.height};
  return true;
}

void ReleaseBmpFileBlock(const BmpFileBlock& block) {
  HGLOBAL memory = GlobalHandle(block.dib);
  if (memory == nullptr) memory = block.memory;
  GlobalUnlock(memory);
  GlobalFree(memory);
}

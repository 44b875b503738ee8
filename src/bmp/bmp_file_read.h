// Reading a BMP file through either family of file functions: the two header reads, then the rest in one read
// into a locked block of global memory that is the file's packed DIB, as far as the file backs it.
#pragma once

#include <cstdint>

#include "bmp/bmp_file_functions.h"
#include "bmp/bmp_file_header.h"
#include "qorvel32.h"

// The first 58 bytes of an open BMP file: the file header and the 44 bytes behind it (fewer for a file that
// ends sooner behind a 12-byte header).
struct BmpFileLead {
  BmpFile file;
  uint8_t bytes[kBmpLeadBytes];
  uint32_t infoBytes;  // of the second read
};

// The file's packed DIB: bytes 14 onward of the file, locked for as long as it is drawn.
struct BmpFileBlock {
  HGLOBAL memory;
  uint8_t* dib;
  const uint8_t* rows;  // where the layout places them; null when the file holds none of them
  int32_t width;        // of the picture as the file's header gives it, for the cell grid
  int32_t height;
};

// Opens the file and reads its first 58 bytes in the two tested reads; refuses a file that does not start with
// "BM". On success the file is open (the caller closes it); on failure nothing is left open.
bool OpenBmpFile(const BmpFileFunctions& files, LPCSTR path, BmpFileLead* lead);

// Allocates and locks the block and reads the rest of the file into it, by the layout that the file's length
// bounds (LayOutBmp; bfSize plays no part). Refuses what LayOutBmp refuses, a file whose length the platform does
// not tell, and an allocation or lock that fails; then nothing is left allocated.
//
// The block holds the header, the masks and the colour table, and the rows behind them; bytes that bfOffBits
// skips between the table and the rows are passed over in the file, not read. A file shorter than its picture
// costs only what it holds: the block's header then counts only the whole rows that arrived (or, for run-length
// rows, the bytes), so GDI draws those and leaves the destination of the others as it was.
bool ReadBmpFileBlock(const BmpFileFunctions& files, const BmpFileLead& lead, BmpFileBlock* block);

// Unlocks and frees the block.
void ReleaseBmpFileBlock(const BmpFileBlock& block);

// Reading a BMP file through either family of file functions: the two header reads, then the whole rest in one
// read into a locked block of global memory that is the file's packed DIB.
#pragma once

#include <cstdint>

#include "bmp/bmp_file_functions.h"
#include "bmp/bmp_file_header.h"
#include "qorvel32.h"

// The first 58 bytes of an open BMP file: the file header and the 44 bytes behind it.
struct BmpFileLead {
  BmpFile file;
  uint8_t bytes[kBmpLeadBytes];
};

// The file's packed DIB: bytes 14 onward of the file, locked for as long as it is drawn.
struct BmpFileBlock {
  HGLOBAL memory;
  uint8_t* dib;
};

// Opens the file and reads its first 58 bytes in the two tested reads; refuses a file that does not start with
// "BM". On success the file is open (the caller closes it); on failure nothing is left open.
bool OpenBmpFile(const BmpFileFunctions& files, LPCSTR path, BmpFileLead* lead);

// The header as read with the lead, for the checks that come before any allocation.
BITMAPINFOHEADER LeadDibHeader(const BmpFileLead& lead);

// Allocates and locks the block of bfSize - 14 bytes and reads the rest of the file into it. Refuses a bfSize
// below 58, a header whose colour table or rows lie beyond the block, and an allocation or lock that fails; then
// nothing is left allocated. Bytes that a short file leaves unread are zero.
bool ReadBmpFileBlock(const BmpFileFunctions& files, const BmpFileLead& lead, BmpFileBlock* block);

// Unlocks and frees the block.
void ReleaseBmpFileBlock(const BmpFileBlock& block);

// The packed DIB block: a BITMAPINFOHEADER, its colour table and the pixel rows, and the rules that locate them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qorvel32.h"

// Number of colour-table entries: biClrUsed, else 2^biBitCount up to 8 bits per pixel, else none.
uint32_t DibColorCount(const BITMAPINFOHEADER& header);

// The pixel rows: 40 + 4 x DibColorCount bytes after the start of the block, whatever biSize or a file header says.
const uint8_t* DibBits(const BITMAPINFOHEADER* block);

// How far into the block a drawing reads: the pixel rows where DibBits places them (saturating at 2^62), and
// also what GDI reads by its own rules, a colour table behind biSize bytes and the masks of a bit-field picture.
// False for a header that describes nothing a reader could take: shorter than 40 bytes (another layout), a
// negative width, no bits per pixel, or compressed rows (RLE) without their length in biSizeImage.
bool PackedDibExtent(const BITMAPINFOHEADER& header, uint64_t* extent);

// Whether a block of blockSize bytes holds the header, the colour table and every pixel row that the header
// describes where DibBits places them.
bool PackedDibFits(const BITMAPINFOHEADER& header, uint64_t blockSize);

// Reads the header at the start of a block that may lie at any alignment.
BITMAPINFOHEADER ReadDibHeader(const void* block);

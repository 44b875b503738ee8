// What the qorvel command reads of a BMP file itself, to say why the library refused it and what a drawing it
// accepted will lack. It reads by the library's own layout rules (the header forms of 12, 40, 52, 56, 64, 108 and
// 124 bytes; the rows at bfOffBits or behind the colour table, as far as the file holds them); all reads stay
// inside the bytes given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpLayout {
  // Why the picture cannot be drawn, in words, or "" when the file describes one. Set for the first fault
  // found: the signature, the header's layout, its size fields, depth and compression, then the file's length
  // against the two header reads and the colour table.
  std::string fault;
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // as stored: negative for top-down rows
  int bitCount = 0;
  uint32_t compression = 0;
  uint64_t pixelStart = 0;  // file offset of the first row, where the library takes it
  uint64_t rowCount = 0;    // |height|
  uint64_t rowsHeld = 0;    // rows the file holds whole (run-length: rows finished before the data runs out)
  bool shortOfRows = false; // the file ends before the last row it describes
};

// Reads the layout of a whole BMP file.
BmpLayout ReadBmpLayout(const std::vector<unsigned char>& file);

// "compression 4 (JPEG)" and the like: the value and its name, for the header layout given.
std::string CompressionText(uint32_t compression, uint32_t headerSize);

// What kind of picture a file that is no BMP holds, by its signature ("a GIF file", ...), or "".
std::string OtherFormat(const std::vector<unsigned char>& file);

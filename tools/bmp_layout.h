// What the qorvel command reads of a BMP file or image itself, to say why the library refused it and what a
// drawing it accepted lacks. Every verdict is the library's own (qorvel_layout: bmp/bmp_layout.h and
// bmp/rle_extent.h), put in words; all reads stay inside the bytes given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's first bytes that the layout needs: the file header, the longest header, masks and colour table.
constexpr uint64_t kBmpStartBytes = 14 + 124 + 256 * 4;

// The road whose rules judge the bytes: the file exports read as far as the file's length; the memory exports
// as far as bfSize where it covers the headers, else as far as the header describes.
enum class BmpRoad { kFile, kMemory };

struct BmpLayout {
  std::string measureFault;  // why the road's measuring export refuses the bytes, or ""
  std::string fault;         // why its drawing exports refuse them (measureFault included), or ""
  std::string undrawn;       // why GDI draws nothing of a picture the library takes, or ""
  uint32_t headerSize = 0;
  int64_t width = 0;
  int64_t height = 0;  // as stored: negative for top-down rows
  int bitCount = 0;
  uint32_t compression = 0;
  uint32_t colourCount = 0;  // entries of the colour table, by the library's rule
  uint64_t offBits = 0;
  uint64_t rowsAt = 0;       // file offset of the first row, where the library takes it
  uint64_t rowsHeldBytes = 0;  // bytes of rows from rowsAt that the road may read: what ReadBmpRows wants
  uint64_t rowCount = 0;     // |height|
  uint64_t rowsHeld = 0;     // rows held whole (run-length: rows finished within the bytes held)
  bool shortOfRows = false;  // the bytes end before the last row described
  bool alpha = false;        // a 32-bit picture with an alpha mask or a non-zero fourth byte: GDI ignores it
  bool runLengthEndsEarly = false;  // its end-of-bitmap record comes before the last row
  bool runLengthNeverEnds = false;  // its data runs out, unended, before the last row
  uint64_t runLengthRow = 0;        // the row (from 1) in which the run-length data stops
  // Memory road: bytes from the image's first that the drawing export reads, and whether that passes the end of
  // the bytes given (then the command does not hand them over: the export has no length to stop at).
  uint64_t reach = 0;
  bool beyondImage = false;
};

// The layout from the first bytes of a file or image (at least kBmpStartBytes of them, or all it has) and its
// length, by the road's rules. The fields that need the rows wait for ReadBmpRows.
BmpLayout ReadBmpLayout(const unsigned char* start, uint64_t startSize, uint64_t length, BmpRoad road);

// Completes the layout from its rowsHeldBytes of rows (fewer when fewer arrived).
void ReadBmpRows(const unsigned char* rows, uint64_t size, BmpLayout* layout);

// Both at once, for an image held whole.
BmpLayout ReadBmpImageLayout(const std::vector<unsigned char>& image, BmpRoad road);

// The most bytes from its first that the file exports and the command read of a BMP file that starts with these
// startSize bytes (at least kBmpStartBytes, or all it has), whatever its length: what a stream needs to give of it.
uint64_t BmpFileNeedAtMost(const unsigned char* start, uint64_t startSize);

// "compression 4 (JPEG)" and the like: the value and its name, for the header layout given.
std::string CompressionText(uint32_t compression, uint32_t headerSize);

// "BITMAPCOREHEADER" and so on for a header size.
const char* BmpHeaderName(uint32_t headerSize);

// What kind of picture a file that is no BMP holds, by its signature ("a GIF file", ...), or "".
std::string OtherFormat(const unsigned char* start, uint64_t size);

// Reading a caller's DIB (header, colour table or bit-field masks, pixel rows) the way StretchDIBits and
// CreateDIBitmap read it: every depth, BI_RGB, BI_RLE8, BI_RLE4 and BI_BITFIELDS, top-down and bottom-up.
#pragma once

#include <cstdint>

#include "qorvel_win32.h"
#include "raster/surface.h"

namespace qp {

// What the header says, after the checks Wine makes.
struct DibHeader {
  int width = 0;
  int height = 0;         // rows, positive
  bool topDown = false;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  DWORD sizeImage = 0;
  int colorCount = 0;     // colour-table entries read (indexed formats)
  uint32_t masks[3] = {}; // bit fields; zero for the defaults
  int64_t stride = 0;
  DWORD headerSize = 0;   // biSize: the colour table follows that many bytes in
  int entryBytes = 4;     // of a colour-table entry: an RGBQUAD, or the RGBTRIPLE of a 12-byte header
  LONG signedHeight = 0;  // biHeight as stored
  int planes = 1;         // biPlanes
  LONG xPelsPerMeter = 0;
  LONG yPelsPerMeter = 0;
};

// Checks a header as Wine does; false for anything Wine refuses (no header, width <= 0, height 0, an unknown
// depth or compression, run-length data without a size or stored top-down, an unknown colour use, uncompressed
// rows on no planes). Takes a BITMAPINFOHEADER of 40 bytes or more (of any length, as Wine takes them) and the
// 12-byte BITMAPCOREHEADER, whose width and height are unsigned 16-bit fields and whose colour table holds 3-byte
// entries.
bool DibParseHeader(const BITMAPINFO* info, UINT usage, DibHeader* out);

// Reads a parsed DIB's colour table into colors (header.colorCount entries): RGBQUADs, or for DIB_PAL_COLORS
// 16-bit indices into the DC's palette.
void DibReadColorTable(const BITMAPINFO* info, UINT usage, const DibHeader& header, const PALETTEENTRY* dcPalette,
                       int dcPaletteCount, RGBQUAD* colors);

// The 8-bit surface of a run-length picture's decoded indices, set up over no rows: the colours as the band road
// reads them, for the roads that draw run-length records without a band. False when the surface cannot be set up.
bool DibIndexSurface(const BITMAPINFO* info, UINT usage, const DibHeader& header, const PALETTEENTRY* dcPalette,
                     int dcPaletteCount, Surface* band);

// A DIB ready to blit from: a surface in top-down coordinates, over the caller's rows where they lie, or over
// decoded run-length rows (with a mask of the pixels the data set).
struct DecodedDib {
  DibHeader header;
  Surface surface;
  uint8_t* owned = nullptr;    // decoded rows, freed by DibRelease
  uint8_t* written = nullptr;  // run-length pictures: 1 where the data set a pixel, width bytes a row (the band)
  ptrdiff_t writtenOrigin = 0; // the mask byte of pixel (x, y) of the whole picture is at written + writtenOrigin +
  ptrdiff_t writtenStride = 0; // y x writtenStride + x
};

// Prepares a DIB; the DC palette gives the colours for DIB_PAL_COLORS. wantHoles asks for the mask of a
// run-length picture. A run-length picture is decoded only inside `needed` (displayed, top-down coordinates;
// null for the whole picture), and nothing outside it may be read. False on refusal or when memory runs out.
bool DibDecode(const BITMAPINFO* info, const void* bits, UINT usage, const PALETTEENTRY* dcPalette,
               int dcPaletteCount, bool wantHoles, DecodedDib* out, const RECT* needed = nullptr);

void DibRelease(DecodedDib* dib);

// False for bit-field masks of which one is empty: pictures that DIB sections and initialised device bitmaps
// refuse, while StretchDIBits draws them with that channel 0.
bool DibMasksComplete(const DibHeader& header);

}  // namespace qp

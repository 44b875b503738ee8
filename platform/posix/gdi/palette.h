// Logical palettes behind HPALETTE handles, and the default palette of every DC.
#pragma once

#include <memory>
#include <vector>

#include "qorvel_win32.h"
#include "raster/surface.h"

namespace qp {

// Its entries never change once made, so threads read them without a lock.
struct Palette {
  std::vector<PALETTEENTRY> entries;
  bool stock = false;
};

// The palette behind a live handle, or null; the object stays valid for as long as the reference is held, also when
// another thread deletes the palette meanwhile.
std::shared_ptr<const Palette> PaletteFromHandle(HPALETTE handle);

// The stock DEFAULT_PALETTE: the 20 static colours.
HPALETTE DefaultPaletteHandle();

// Creates a palette handle from entries (counts a palette acquisition); null when the acquisition fails.
HPALETTE PaletteCreate(const PALETTEENTRY* entries, int count);

// Deletes a palette that is not stock; false for anything else.
bool PaletteDestroy(HPALETTE handle);

// The colour-table entry Wine picks for a colour of a picture of 16 or more bits that it copies onto an indexed
// surface. Onto 8 bits each channel is first moved to the middle of its 5-bit step (c & 0xF8 | 4), then the
// nearest entry is taken; onto 4 and 1 bits, and for SetPixel, brushes and the colours of indexed pictures, the
// nearest entry to the colour itself (NearestColorIndex). Entries beyond a short table take part as black.
uint32_t BlitColorIndex(const Surface& destination, uint32_t rgb);

// True when pixel values of source, stored at storedBitCount bits, mean the same colours on destination: the same
// depth and the same entries, reserved byte included (entries beyond a short table counting as zero). Wine then
// copies the values unchanged, so that duplicate entries keep their own indices.
bool SameColorTable(const Surface& destination, const Surface& source, int storedBitCount);

// The pixel value Wine paints for a solid brush colour. A 1-bit surface takes a colour of its table as that entry;
// any other colour becomes the entry nearest the DC's background colour when it is that colour, and the other entry
// when it is not. Deeper surfaces take the value their format gives the colour.
uint32_t BrushColorValue(const Surface& destination, uint32_t rgb, uint32_t background);

// The values an indexed picture's entries take on a monochrome device bitmap: the one entry nearest the background
// colour (NearestColorIndex: squared distance, the first of equals) becomes 1, every other entry 0.
void MonochromeValues(const Surface& source, uint32_t background, uint32_t* values);

}  // namespace qp

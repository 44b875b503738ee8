// The walk through a GIF stream's blocks: from the header, past the logical screen, the global colour table and
// the extensions, to an image's descriptor, its colour table and its data. The decoder walks to the first image
// by it; the qorvel command walks by it to name why a file is refused and to count the images after the first.
// It reads only through the stream and calls nothing of the platform.
#pragma once

#include <cstdint>

#include "gif/gif_header.h"
#include "gif/gif_state.h"
#include "gif/gif_stream.h"

// Reads count (2 to 256) RGB entries into table: 1, or 0 when the stream ended first (the entries read stay).
// The number of entries stored goes to *storedOut unless it is null.
int ReadColorTable(GifStream* stream, int count, GifColorTable* table, int* storedOut = nullptr);

// Reads data sub-blocks up to and past the empty one, or to the end of the stream.
void SkipSubBlocks(GifStream* stream);

// Where a walk over the blocks between images stopped.
enum class GifBlockStop {
  kDescriptor,        // an image descriptor was read whole
  kEnded,             // the stream ended (or, when asked, met the trailer) before an image separator
  kEndsInDescriptor,  // the stream ended inside the descriptor
};

// Walks to the next image separator and reads the descriptor after it. Every byte other than an extension
// introducer or an image separator is passed over, the trailer too unless trailerEnds. An extension's sub-blocks
// are skipped whatever its label; a graphic control extension sets *transparentIndex to its transparent index,
// or to -1 when its flag is off.
GifBlockStop WalkToImage(GifStream* stream, bool trailerEnds, int* transparentIndex, GifImageDescriptor* image);

// Where the walk from the header to the first image's data stopped.
enum class GifStartStop {
  kImageData,  // the stream stands at the first image's minimum code size byte
  kNotGif,     // the first 6 bytes are no GIF header, or the stream ends inside them
  kEndsInScreen,
  kEndsInGlobalTable,
  kNoImage,  // the stream ends before an image separator
  kEndsInDescriptor,
  kImageRefused,  // by JudgeGifImage: see refusal
  kEndsInLocalTable,
};

// What the walk to the first image found, as far as it went.
struct GifFirstImage {
  uint8_t header[6];
  GifScreen screen;
  int transparentIndex;  // of the last graphic control extension before the image, or -1
  GifImageDescriptor image;
  uint64_t bytesAfterDescriptor;  // what the image is judged by
  GifImageRefusal refusal;
};

// Walks from the header to the first image's data. The global table's entries go to global (a table cut short
// gives those read, global->count saying how many), the local table's to local, whose entries past the table's
// size are zeroed; without a local table, local is untouched. An image that JudgeGifImage refuses against the
// bytes after its descriptor and rasterLimit stops the walk before its local table.
GifStartStop WalkToFirstImageData(GifStream* stream, uint64_t rasterLimit, GifFirstImage* found,
                                  GifGlobalEntries* global, GifColorTable* local);

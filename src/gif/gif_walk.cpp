// The block walk of a GIF stream, shared by the decoder and the qorvel command.
#include "gif/gif_walk.h"

#include <cstring>

#include "gif/lzw.h"

// Steps through a GIF's blocks in file order up to the first image's data. WalkToFirstImageData
// reads the header, screen and global table, lets WalkToImage pass over what precedes the
// descriptor, and has the image judged before its local table is read. They share the stream's
// position, so each read must follow the one before it in the format.
int ReadColorTable(GifStream* stream, int count, GifColorTable* table, int* storedOut) {
  int stored = 0;
  for (; stored < count; ++stored) {
    uint8_t rgb[3];
    if (!GifRead(stream, rgb, 3)) break;
    table->red[stored] = rgb[0];
    table->green[stored] = rgb[1];
    table->blue[stored] = rgb[2];
  }
  if (storedOut) *storedOut = stored;
  return stored == count ? 1 : 0;
}

void SkipSubBlocks(GifStream* stream) {
  uint8_t scratch[256];  // never looked at
  while (ReadSubBlock(stream, scratch, nullptr) > 0) {
  }
}

namespace {

constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControlLabel = 0xF9;

// Skips an extension's sub-blocks; the first one of a graphic control extension gives the transparent index.
void SkipExtension(GifStream* stream, uint8_t label, int* transparentIndex) {
  // A sub-block's length is one byte, so its data is at most 255 bytes.
  uint8_t block[256];
  int size = ReadSubBlock(stream, block, nullptr);
  // Bit 0 of the first byte says whether the fourth is a transparent index: 01 00 00 05 gives 5,
  // 00 00 00 05 gives -1. The size test keeps block[3] from being read unfilled.
  if (label == kGraphicControlLabel && size >= 4) *transparentIndex = (block[0] & 1) ? block[3] : -1;
  while (size > 0) size = ReadSubBlock(stream, block, nullptr);
}

}  // namespace

GifBlockStop WalkToImage(GifStream* stream, bool trailerEnds, int* transparentIndex, GifImageDescriptor* image) {
  for (;;) {
    uint8_t block;
    if (!GifReadByte(stream, &block) || (trailerEnds && block == kTrailer)) return GifBlockStop::kEnded;
    if (block == kImageSeparator) break;
    if (block == kExtensionIntroducer) {
      uint8_t label;
      if (!GifReadByte(stream, &label)) return GifBlockStop::kEnded;
      SkipExtension(stream, label, transparentIndex);
    }
  }
  uint8_t bytes[kGifDescriptorBytes];
  if (!GifRead(stream, bytes, sizeof bytes)) return GifBlockStop::kEndsInDescriptor;
  *image = ReadGifImageDescriptor(bytes);
  return GifBlockStop::kDescriptor;
}

GifStartStop WalkToFirstImageData(GifStream* stream, uint64_t rasterLimit, GifFirstImage* found,
                                  GifGlobalEntries* global, GifColorTable* local) {
  memset(found, 0, sizeof *found);
  found->transparentIndex = -1;
  // Zeroed before the first return, so giving the entries back after an early stop writes nothing.
  global->count = 0;
  if (!GifRead(stream, found->header, sizeof found->header) || !IsGifHeader(found->header))
    return GifStartStop::kNotGif;
  uint8_t screen[kGifScreenBytes - 6];
  if (!GifRead(stream, screen, sizeof screen)) return GifStartStop::kEndsInScreen;
  found->screen = ReadGifScreen(screen);
  const int globalEntries = found->screen.tableEntries;
  // The count is stored even when the table is cut short: 4 entries announced but 7 bytes left
  // gives a count of 2.
  if (globalEntries > 0 && !ReadColorTable(stream, globalEntries, &global->table, &global->count))
    return GifStartStop::kEndsInGlobalTable;

  switch (WalkToImage(stream, false, &found->transparentIndex, &found->image)) {
    case GifBlockStop::kEnded:
      return GifStartStop::kNoImage;
    case GifBlockStop::kEndsInDescriptor:
      return GifStartStop::kEndsInDescriptor;
    case GifBlockStop::kDescriptor:
      break;
  }
  // Taken before the local table is read, so that table's bytes count towards what backs the
  // image.
  found->bytesAfterDescriptor = GifBytesLeft(stream);
  found->refusal = JudgeGifImage(found->image, found->bytesAfterDescriptor, rasterLimit);
  if (found->refusal != GifImageRefusal::kNone) return GifStartStop::kImageRefused;

  const int localEntries = found->image.tableEntries;
  if (localEntries > 0) {
    memset(local, 0, sizeof *local);  // entries past the table's size are black
    if (!ReadColorTable(stream, localEntries, local)) return GifStartStop::kEndsInLocalTable;
  }
  return GifStartStop::kImageData;
}

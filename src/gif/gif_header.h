// The rules of a GIF file's headers, as pure arithmetic on bytes: the signature, the logical screen, the image
// descriptor and what an image may claim. The decoder and the qorvel command both judge files by these, so the
// command's reasons are the library's by construction. Nothing here reads a file or calls the platform.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest raster the decoder allocates (width x height x 3 bytes); larger images are refused.
constexpr uint64_t kGifRasterLimit = uint64_t(1) << 30;

// Bytes of the header and logical screen descriptor, and of an image descriptor after its 0x2C separator.
constexpr int kGifScreenBytes = 13;
constexpr int kGifDescriptorBytes = 9;
// QGIF_GetFileInfo measures a file from its first 16 bytes, and refuses one that ends sooner.
constexpr int kGifInfoReadBytes = 16;

// Whether six bytes are a GIF header: "GIF" then "87a" or "89a", byte for byte.
bool IsGifHeader(const uint8_t* header);

// Entries of the colour table that a packed field (the screen's or an image's) announces: 0 without the table's
// flag, else 2 to 256.
int GifTableEntries(uint8_t packed);

// The logical screen descriptor: the 7 bytes after the header.
struct GifScreen {
  int width;
  int height;
  int tableEntries;  // of the global colour table that follows, 0 for none
  int background;    // the background colour index
};
GifScreen ReadGifScreen(const uint8_t* descriptor);

// Why QGIF_GetFileInfo refuses a file whose first bytes are start, of which it could read size (at most
// kGifInfoReadBytes): fewer than kGifInfoReadBytes, or no GIF header. Else the screen follows the header.
enum class GifInfoRefusal { kNone, kShort, kNotGif };
GifInfoRefusal JudgeGifInfo(const uint8_t* start, size_t size);

// An image descriptor: the 9 bytes after its separator.
struct GifImageDescriptor {
  int left;
  int top;
  int width;
  int height;
  bool interlaced;
  int tableEntries;  // of the local colour table that follows, 0 for none
};
GifImageDescriptor ReadGifImageDescriptor(const uint8_t* descriptor);

// The most pixels an image may claim for the bytes that follow its descriptor, and so the most memory its call
// commits: three times what LZW data of that many bytes can make at most, so that a file cut to a third of its
// image data still draws, whatever made it, and small images draw with no data at all. Image data that stops
// short draws on in entry 0, so without this bound a few bytes would claim a raster of any size: such a file was
// never a picture that stopped short.
uint64_t GifPixelsBackedBy(uint64_t bytes);

// Why the decoder refuses an image, given the bytes of the file after its descriptor.
enum class GifImageRefusal { kNone, kEmpty, kNotBackedByBytes, kRasterTooLarge };
GifImageRefusal JudgeGifImage(const GifImageDescriptor& image, uint64_t bytesAfterDescriptor, uint64_t rasterLimit);

// The decoder takes minimum code sizes up to this.
constexpr int kGifLargestMinimumCodeSize = 11;

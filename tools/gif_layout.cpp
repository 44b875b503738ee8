// The GIF file layout as the command reads it, by the library's header rules.
#include "gif_layout.h"

#include <algorithm>

#include "bmp_layout.h"
#include "gif/gif_header.h"

namespace {

// How far past the first image's data the walk that counts later images goes.
constexpr uint64_t kImageWalkBytes = 16u << 20;

// Pixels an LZW stream yields. Only the length of each table entry matters, so the codes are followed without
// their strings.
struct PixelCount {
  uint64_t pixels = 0;
  bool cut = false;  // the data ran out before its end code
};

PixelCount CountLzwPixels(ByteWindow* file, uint64_t at, int minimumCodeSize, uint64_t wanted) {
  PixelCount count;
  const unsigned clear = 1u << minimumCodeSize, end = clear + 1;
  std::vector<uint32_t> length(4096, 1);
  unsigned next = clear + 2, codeSize = minimumCodeSize + 1;
  int previous = -1;
  uint32_t bits = 0;
  unsigned bitCount = 0;
  int blockLeft = 0;
  for (;;) {
    while (bitCount < codeSize) {
      const int byte = ByteAt(file, at++);
      if (byte < 0) {
        count.cut = true;
        return count;
      }
      if (blockLeft == 0) {
        blockLeft = byte;
        if (blockLeft == 0) return count;  // the data's terminator before the end code
        continue;
      }
      bits |= static_cast<uint32_t>(byte) << bitCount;
      bitCount += 8;
      --blockLeft;
    }
    const unsigned code = bits & ((1u << codeSize) - 1);
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clear) {
      next = clear + 2;
      codeSize = minimumCodeSize + 1;
      previous = -1;
      continue;
    }
    if (code == end) return count;
    uint32_t yields = 0;
    if (code < next && (code < clear || previous >= 0 || code > end)) {
      yields = length[code];
      if (previous >= 0 && next < 4096) length[next++] = length[previous] + 1;
    } else if (code == next && previous >= 0 && next < 4096) {
      yields = length[previous] + 1;
      length[next++] = yields;
    } else {
      return count;  // a code the table does not hold: the decoder stops here
    }
    previous = static_cast<int>(code);
    count.pixels += yields;
    if (count.pixels >= wanted) return count;
    if (next == (1u << codeSize) && codeSize < 12) ++codeSize;
  }
}

// The offset after the data sub-blocks that start at at (up to and past the empty one), or the file's length.
uint64_t SkipSubBlocks(ByteWindow* file, uint64_t at) {
  for (int size = ByteAt(file, at); size > 0; size = ByteAt(file, at)) at += 1u + static_cast<unsigned>(size);
  return std::min(at + 1, file->length);
}

// The images after the first, to their trailer, the end of the file or the walk's bound: how many descriptors it
// holds whole.
int CountLaterImages(ByteWindow* file, uint64_t at, bool* complete) {
  int images = 0;
  const uint64_t bound = at + kImageWalkBytes;
  int block = 0;
  *complete = true;
  while ((block = ByteAt(file, at)) >= 0 && block != 0x3B) {
    if (at >= bound) {
      *complete = false;
      break;
    }
    ++at;
    if (block == 0x21) {
      at = SkipSubBlocks(file, at + 1);
    } else if (block == 0x2C) {
      unsigned char descriptor[kGifDescriptorBytes];
      if (!CopyBytes(file, at, kGifDescriptorBytes, descriptor)) break;
      ++images;
      at += kGifDescriptorBytes + static_cast<uint64_t>(3 * ReadGifImageDescriptor(descriptor).tableEntries);
      at = SkipSubBlocks(file, at + 1);  // the minimum code size, then the data
    }
  }
  return images;
}

std::string ImageRefusal(GifImageRefusal refusal, const std::string& imageSize, uint64_t bytesLeft) {
  switch (refusal) {
    case GifImageRefusal::kEmpty:
      return "its first image is empty (" + imageSize + ")";
    case GifImageRefusal::kNotBackedByBytes:
      return "its first image claims " + imageSize + " pixels, more than the " + std::to_string(bytesLeft) +
             " bytes after its descriptor can hold (at most " + std::to_string(GifPixelsBackedBy(bytesLeft)) +
             " pixels)";
    case GifImageRefusal::kRasterTooLarge:
      return "its first image, " + imageSize + ", is larger than the decoder takes (1 GiB at 3 bytes a pixel)";
    case GifImageRefusal::kNone:
      break;
  }
  return "";
}

}  // namespace

GifLayout ReadGifLayout(ByteWindow* file) {
  GifLayout layout;
  const uint64_t size = file->length;
  unsigned char start[kGifInfoReadBytes] = {};
  const bool startHeld = CopyBytes(file, 0, std::min<uint64_t>(size, kGifInfoReadBytes), start);
  if (!startHeld || size < 6 || !IsGifHeader(start)) {
    const std::string kind = OtherFormat(start, std::min<uint64_t>(size, kGifInfoReadBytes));
    layout.fault = "it does not start with \"GIF87a\" or \"GIF89a\"" + (kind.empty() ? "" : "; it is " + kind);
  }
  // QGIF_GetFileInfo reads its 16 bytes before it looks at them.
  if (size < kGifInfoReadBytes) {
    layout.measureFault = "it holds " + std::to_string(size) + " bytes, fewer than the " +
                          std::to_string(kGifInfoReadBytes) + " that QGIF_GetFileInfo reads";
  } else {
    layout.measureFault = layout.fault;
  }
  if (!layout.fault.empty()) return layout;
  layout.version.assign(start + 3, start + 6);
  if (size < kGifScreenBytes) {
    layout.fault = "it ends after " + std::to_string(size) + " bytes, inside its logical screen descriptor";
    return layout;
  }
  const GifScreen screen = ReadGifScreen(start + 6);
  layout.screenWidth = screen.width;
  layout.screenHeight = screen.height;
  layout.globalTableEntries = screen.tableEntries;
  layout.background = screen.background;
  uint64_t at = kGifScreenBytes + static_cast<uint64_t>(3 * screen.tableEntries);
  if (at > size) {
    layout.fault = "it ends inside its global colour table";
    return layout;
  }
  // Bytes other than an extension or an image are passed over, the trailer too, as the library does. The last
  // graphic control extension before the image gives its transparent index.
  int block = 0;
  while ((block = ByteAt(file, at)) >= 0 && block != 0x2C) {
    ++at;
    if (block != 0x21 || at >= size) continue;
    const int label = ByteAt(file, at++);
    unsigned char control[5];
    if (label == 0xF9 && CopyBytes(file, at, sizeof control, control) && control[0] >= 4) {
      layout.transparentIndex = (control[1] & 1) ? control[4] : -1;
    }
    at = SkipSubBlocks(file, at);
  }
  if (at >= size) {
    layout.fault = "it holds no image";
    return layout;
  }
  ++at;
  unsigned char descriptor[kGifDescriptorBytes];
  if (!CopyBytes(file, at, kGifDescriptorBytes, descriptor)) {
    layout.fault = "it ends inside its first image's descriptor";
    return layout;
  }
  const GifImageDescriptor image = ReadGifImageDescriptor(descriptor);
  layout.hasImage = true;
  layout.imageCount = 1;
  layout.imageLeft = image.left;
  layout.imageTop = image.top;
  layout.imageWidth = image.width;
  layout.imageHeight = image.height;
  layout.interlaced = image.interlaced;
  layout.localTableEntries = image.tableEntries;
  at += kGifDescriptorBytes;
  const std::string imageSize = std::to_string(image.width) + " x " + std::to_string(image.height);
  const uint64_t bytesLeft = size - at;
  const GifImageRefusal refusal = JudgeGifImage(image, bytesLeft, kGifRasterLimit);
  if (refusal != GifImageRefusal::kNone) {
    layout.fault = ImageRefusal(refusal, imageSize, bytesLeft);
    return layout;
  }
  at += static_cast<uint64_t>(3 * image.tableEntries);
  if (at > size) {
    layout.fault = "it ends inside its first image's colour table";
    return layout;
  }
  const int minimumCodeSize = ByteAt(file, at++);
  if (minimumCodeSize < 0) {
    layout.fault = "it ends before its first image's data";
    return layout;
  }
  if (minimumCodeSize > kGifLargestMinimumCodeSize) {
    layout.fault = "its first image's minimum code size " + std::to_string(minimumCodeSize) + " is above " +
                   std::to_string(kGifLargestMinimumCodeSize);
    return layout;
  }
  const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
  const PixelCount count = CountLzwPixels(file, at, std::max(minimumCodeSize, 1), pixels);
  layout.rowsHeld = static_cast<int>(std::min<uint64_t>(count.pixels / static_cast<uint64_t>(image.width),
                                                        static_cast<uint64_t>(image.height)));
  layout.shortOfRows = count.pixels < pixels;
  layout.dataCut = count.cut;
  layout.imageCount += CountLaterImages(file, SkipSubBlocks(file, at), &layout.imageCountComplete);
  return layout;
}

// The GIF file layout as the command reads it, beside the library.
#include "gif_layout.h"

#include <algorithm>

#include "bmp_layout.h"

namespace {

// The decoder's raster: 3 bytes a pixel, at most 1 GiB.
constexpr uint64_t kRasterLimit = uint64_t(1) << 30;

// Makes no bounds check: the caller must know that at + 1 lies inside the file.
unsigned Le16(const std::vector<unsigned char>& file, size_t at) { return file[at] | file[at + 1] << 8; }

// Pixels an LZW stream yields. Only the length of each table entry matters, so the codes are followed without
// their strings.
struct PixelCount {
  // May pass the number wanted, because the last code adds its whole string at once.
  uint64_t pixels = 0;
  bool cut = false;  // the data ran out before its end code
};

// at must point to the length byte of the first sub-block, and minimumCodeSize must be 1 to 11, so
// that the first codes fit the 12-bit limit and the 4096 entries. Besides the end code, counting
// stops at the empty block, at the end of the file, at an unknown code or once wanted pixels are
// reached.
PixelCount CountLzwPixels(const std::vector<unsigned char>& file, size_t at, int minimumCodeSize, uint64_t wanted) {
  PixelCount count;
  // For a minimum code size of 2, clear is 4, end is 5, the first free entry is 6 and codes start
  // 3 bits wide.
  const unsigned clear = 1u << minimumCodeSize, end = clear + 1;
  // Length 1 is right for the single-colour codes below clear. Later entries are set before next
  // moves past them, so values left from before a clear code are not read.
  std::vector<uint32_t> length(4096, 1);
  unsigned next = clear + 2, codeSize = minimumCodeSize + 1;
  int previous = -1;
  uint32_t bits = 0;
  unsigned bitCount = 0;
  size_t blockLeft = 0;
  for (;;) {
    // Codes may straddle sub-blocks, so leftover bits carry over. At most 11 bits are held when a
    // byte is added, giving 19, which fits in 32.
    while (bitCount < codeSize) {
      if (blockLeft == 0) {
        if (at >= file.size()) {
          count.cut = true;
          return count;
        }
        blockLeft = file[at++];
        if (blockLeft == 0) return count;  // the data's terminator before the end code
        continue;
      }
      if (at >= file.size()) {
        count.cut = true;
        return count;
      }
      bits |= static_cast<uint32_t>(file[at++]) << bitCount;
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
      // The new entry is the previous string plus one pixel. The first code after a clear has no
      // previous one and adds nothing; a full table stays as it is until the next clear.
      if (previous >= 0 && next < 4096) length[next++] = length[previous] + 1;
    } else if (code == next && previous >= 0 && next < 4096) {
      yields = length[previous] + 1;
      length[next++] = yields;
    } else {
      return count;  // a code the table does not hold: the decoder stops here
    }
    previous = static_cast<int>(code);
    count.pixels += yields;
    // Leaves before looking for the end code, so a file that stops right after its last needed
    // pixel is not marked as cut.
    if (count.pixels >= wanted) return count;
    // Codes widen as soon as the next free entry needs another bit: from 3 to 4 bits when next
    // reaches 8. At 12 bits the width stays put.
    if (next == (1u << codeSize) && codeSize < 12) ++codeSize;
  }
}

}  // namespace

// Walks the file in stored order and returns at the first fault, with the fields read up to then
// filled in. The row fields are set only when there is no fault.
GifLayout ReadGifLayout(const std::vector<unsigned char>& file) {
  GifLayout layout;
  const size_t size = file.size();
  const bool signature = size >= 6 && std::equal(file.begin(), file.begin() + 3, "GIF") &&
                         (std::equal(file.begin() + 3, file.begin() + 6, "87a") ||
                          std::equal(file.begin() + 3, file.begin() + 6, "89a"));
  if (!signature) {
    const std::string kind = OtherFormat(file);
    layout.fault = "it does not start with \"GIF87a\" or \"GIF89a\"" + (kind.empty() ? "" : "; it is " + kind);
    return layout;
  }
  if (size < 16) {
    layout.fault = "it ends after " + std::to_string(size) + " bytes, inside its logical screen";
    return layout;
  }
  layout.screenWidth = static_cast<int>(Le16(file, 6));
  layout.screenHeight = static_cast<int>(Le16(file, 8));
  size_t at = 13;
  if (file[10] & 0x80) {
    // The low three bits n give 2^(n+1) colours of 3 bytes: n = 7 makes 768 bytes, which moves at
    // from 13 to 781.
    at += 3u << ((file[10] & 7) + 1);
    if (at > size) {
      layout.fault = "it ends inside its global colour table";
      return layout;
    }
  }
  // Bytes other than an extension or an image are passed over, the trailer too, as the library does.
  while (at < size && file[at] != 0x2C) {
    if (file[at++] != 0x21) continue;
    ++at;  // the label, then sub-blocks up to the empty one
    while (at < size && file[at] != 0) at += 1u + file[at];
    ++at;
  }
  // A sub-block length can carry at beyond the end of the file, so the test must be >= and not ==.
  if (at >= size) {
    layout.fault = "it holds no image";
    return layout;
  }
  // The descriptor takes 10 bytes with its 0x2C; the reads at offsets 5 to 9 below rely on this
  // test.
  if (at + 10 > size) {
    layout.fault = "it ends inside its first image's descriptor";
    return layout;
  }
  layout.hasImage = true;
  layout.imageWidth = static_cast<int>(Le16(file, at + 5));
  layout.imageHeight = static_cast<int>(Le16(file, at + 7));
  const unsigned packed = file[at + 9];
  layout.interlaced = (packed & 0x40) != 0;
  at += 10;
  const std::string imageSize = std::to_string(layout.imageWidth) + " x " + std::to_string(layout.imageHeight);
  if (layout.imageWidth == 0 || layout.imageHeight == 0) {
    layout.fault = "its first image is empty (" + imageSize + ")";
    return layout;
  }
  // Counted in 64 bits because three times 65535 x 65535 does not fit in 32.
  const uint64_t pixels = static_cast<uint64_t>(layout.imageWidth) * static_cast<uint64_t>(layout.imageHeight);
  if (3 * pixels > kRasterLimit) {
    layout.fault = "its first image, " + imageSize + ", is larger than the decoder takes (1 GiB at 3 bytes a pixel)";
    return layout;
  }
  if (packed & 0x80) {
    at += 3u << ((packed & 7) + 1);
    if (at > size) {
      layout.fault = "it ends inside its first image's colour table";
      return layout;
    }
  }
  if (at >= size) {
    layout.fault = "it ends before its first image's data";
    return layout;
  }
  const int minimumCodeSize = file[at++];
  if (minimumCodeSize > 11) {
    layout.fault = "its first image's minimum code size " + std::to_string(minimumCodeSize) + " is above 11";
    return layout;
  }
  // A minimum code size of 0 is counted as 1.
  const PixelCount count = CountLzwPixels(file, at, std::max(minimumCodeSize, 1), pixels);
  // Rounds down to whole rows and caps at the height, since the count can overshoot. An image 10
  // pixels wide with 25 pixels decoded holds 2 rows.
  layout.rowsHeld = static_cast<int>(std::min<uint64_t>(count.pixels / static_cast<uint64_t>(layout.imageWidth),
                                                        static_cast<uint64_t>(layout.imageHeight)));
  // Compares pixels, not rows, so a last row that is only partly filled also counts as short.
  layout.shortOfRows = count.pixels < pixels;
  layout.dataCut = count.cut;
  return layout;
}

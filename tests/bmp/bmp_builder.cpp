// BMP test pictures: a byte writer for files, row packers, and the corpus of depths and encodings with the
// picture each must show, worked out from its recipe rather than from any decoder.
#include "bmp/bmp_builder.h"


#include <gtest/gtest.h>

namespace {

void PutLe16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

void PutLe32(std::vector<uint8_t>* out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

void PadRow(std::vector<uint8_t>* out, size_t rowStart) {
  while ((out->size() - rowStart) % 4 != 0) out->push_back(0);
}

std::vector<RGBQUAD> IndexTable(int entries) {
  std::vector<RGBQUAD> table;
  for (int i = 0; i < entries; ++i) table.push_back(Quad(IndexColor(i)));
  return table;
}

}  // namespace

COLORREF IndexColor(int i) { return RGB((i * 53 + 20) & 255, (i * 97 + 7) & 255, (255 - i * 29) & 255); }

BmpPicture MakeIndexedPicture(const char* name, int bits, int width, int height, int entries, uint32_t clrUsed,
                   const std::function<int(int, int)>& index) {
  const int rows = height < 0 ? -height : height;
  BmpBuilder file;
  file.width = width;
  file.height = height;
  file.bitCount = static_cast<uint16_t>(bits);
  file.clrUsed = clrUsed;
  file.colorTable = IndexTable(entries);
  file.rows = PackIndexRows(bits, width, rows, index);
  return {name, file.Build(), width, rows,
          ShownFromStored(width, rows, height > 0, [&](int x, int s) { return IndexColor(index(x, s)); })};
}

BmpPicture MakeRgbPicture(const char* name, int bits, int width, int height) {
  const int rows = height < 0 ? -height : height;
  const auto color = [](int x, int s) { return RGB((x * 37 + s * 11) & 255, (x * 5 + s * 53) & 255, (x * 71 + s) & 255); };
  BmpBuilder file;
  file.width = width;
  file.height = height;
  file.bitCount = static_cast<uint16_t>(bits);
  file.rows = PackRgbRows(bits, width, rows, color);
  if (bits == 32) {
    // BI_RGB ignores the fourth byte of a pixel; give it something to ignore.
    for (size_t i = 3; i < file.rows.size(); i += 4) file.rows[i] = 0x7F;
  }
  return {name, file.Build(), width, rows, ShownFromStored(width, rows, height > 0, color)};
}

namespace {

// A 5-bit channel widened to 8 bits by repeating its top bits, as GDI widens 16-bit pixels.
int Widen5(int v) { return (v << 3) | (v >> 2); }
int Widen6(int v) { return (v << 2) | (v >> 4); }

BmpPicture Rgb555(const char* name, int width, int height) {
  const auto red = [](int x, int s) { return (x * 7 + s * 3) & 31; };
  const auto green = [](int x, int s) { return (x * 11 + s * 13) & 31; };
  const auto blue = [](int x, int s) { return (x + s * 5 + 17) & 31; };
  BmpBuilder file;
  file.width = width;
  file.height = height;
  file.bitCount = 16;
  // The top bit of a 5-5-5 pixel is unused; odd columns set it.
  file.rows = PackWordRows(width, height, [&](int x, int s) {
    return static_cast<uint16_t>((x & 1) << 15 | red(x, s) << 10 | green(x, s) << 5 | blue(x, s));
  });
  return {name, file.Build(), width, height, ShownFromStored(width, height, true, [&](int x, int s) {
            return RGB(Widen5(red(x, s)), Widen5(green(x, s)), Widen5(blue(x, s)));
          })};
}

// BI_BITFIELDS: the three masks lie right behind the 40-byte header, and the rows right behind them.
struct Masks {
  uint32_t red, green, blue;
};

int MaskShift(uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int MaskBits(uint32_t mask) {
  int bits = 0;
  for (mask >>= MaskShift(mask); mask & 1; mask >>= 1) ++bits;
  return bits;
}

int MaskedChannel(uint32_t value, uint32_t mask) {
  const int v = static_cast<int>((value & mask) >> MaskShift(mask));
  switch (MaskBits(mask)) {
    case 5: return Widen5(v);
    case 6: return Widen6(v);
    default: return v;  // the pictures use 8-bit masks otherwise
  }
}

BmpPicture Bitfields(const char* name, int bits, int width, int height, Masks masks,
                     const std::function<uint32_t(int, int)>& pixel) {
  BmpBuilder file;
  file.width = width;
  file.height = height;
  file.bitCount = static_cast<uint16_t>(bits);
  file.compression = BI_BITFIELDS;
  PutLe32(&file.beforeRows, masks.red);
  PutLe32(&file.beforeRows, masks.green);
  PutLe32(&file.beforeRows, masks.blue);
  if (bits == 16) {
    file.rows = PackWordRows(width, height, [&](int x, int s) { return static_cast<uint16_t>(pixel(x, s)); });
  } else {
    for (int s = 0; s < height; ++s) {
      for (int x = 0; x < width; ++x) PutLe32(&file.rows, pixel(x, s));
    }
  }
  const size_t stride = file.rows.size() / height;
  const auto shown = [&](int x, int s) {
    const uint8_t* p = file.rows.data() + s * stride + x * (bits / 8);
    const uint32_t value = bits == 16 ? (p[0] | p[1] << 8) : (p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24);
    return RGB(MaskedChannel(value, masks.red), MaskedChannel(value, masks.green), MaskedChannel(value, masks.blue));
  };
  return {name, file.Build(), width, height, ShownFromStored(width, height, true, shown)};
}

const std::map<char, COLORREF> kRleLegend = {
    {'K', RGB(1, 2, 3)}, {'R', RGB(220, 20, 30)}, {'G', RGB(20, 200, 40)},
    {'B', RGB(30, 40, 210)}, {'Y', RGB(230, 220, 10)}, {'C', RGB(10, 210, 220)}};

BmpPicture Rle(const char* name, int bits, int width, int height, std::vector<uint8_t> stream,
               const std::vector<std::string>& shown) {
  BmpBuilder file;
  file.width = width;
  file.height = height;
  file.bitCount = static_cast<uint16_t>(bits);
  file.compression = bits == 8 ? BI_RLE8 : BI_RLE4;
  file.clrUsed = 6;
  for (char letter : std::string("KRGBYC")) file.colorTable.push_back(Quad(kRleLegend.at(letter)));
  file.rows = std::move(stream);
  return {name, file.Build(), width, height, ShownFromLetters(shown, kRleLegend)};
}

}  // namespace

RGBQUAD Quad(COLORREF color) {
  RGBQUAD quad;
  quad.rgbBlue = GetBValue(color);
  quad.rgbGreen = GetGValue(color);
  quad.rgbRed = GetRValue(color);
  quad.rgbReserved = 0;
  return quad;
}

std::vector<uint8_t> BmpBuilder::Build() const {
  const uint32_t rowsAt = 54 + 4 * static_cast<uint32_t>(colorTable.size()) + static_cast<uint32_t>(beforeRows.size());
  const uint32_t length = rowsAt + static_cast<uint32_t>(rows.size());
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutLe32(&out, fileSize < 0 ? length : static_cast<uint32_t>(fileSize));  // bfSize
  PutLe32(&out, 0);                                                         // bfReserved1, bfReserved2
  PutLe32(&out, offBits < 0 ? rowsAt : static_cast<uint32_t>(offBits));    // bfOffBits
  PutLe32(&out, headerSize);                                                // biSize
  PutLe32(&out, static_cast<uint32_t>(width));
  PutLe32(&out, static_cast<uint32_t>(height));
  PutLe16(&out, 1);  // biPlanes
  PutLe16(&out, bitCount);
  PutLe32(&out, compression);
  PutLe32(&out, sizeImage < 0 ? static_cast<uint32_t>(rows.size()) : static_cast<uint32_t>(sizeImage));
  PutLe32(&out, 2835);  // biXPelsPerMeter
  PutLe32(&out, 2835);  // biYPelsPerMeter
  PutLe32(&out, clrUsed);
  PutLe32(&out, 0);  // biClrImportant
  for (const RGBQUAD& quad : colorTable) {
    out.insert(out.end(), {quad.rgbBlue, quad.rgbGreen, quad.rgbRed, quad.rgbReserved});
  }
  out.insert(out.end(), beforeRows.begin(), beforeRows.end());
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

std::vector<uint8_t> PackIndexRows(int bits, int width, int storedRows, const std::function<int(int, int)>& index) {
  std::vector<uint8_t> out;
  const int perByte = 8 / bits;
  for (int s = 0; s < storedRows; ++s) {
    const size_t start = out.size();
    for (int x = 0; x < width; x += perByte) {
      uint8_t byte = 0;
      for (int k = 0; k < perByte && x + k < width; ++k) {
        byte = static_cast<uint8_t>(byte | index(x + k, s) << (8 - bits * (k + 1)));  // leftmost pixel highest
      }
      out.push_back(byte);
    }
    PadRow(&out, start);
  }
  return out;
}

std::vector<uint8_t> PackRgbRows(int bits, int width, int storedRows, const std::function<COLORREF(int, int)>& color) {
  std::vector<uint8_t> out;
  for (int s = 0; s < storedRows; ++s) {
    const size_t start = out.size();
    for (int x = 0; x < width; ++x) {
      const COLORREF c = color(x, s);
      out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
      if (bits == 32) out.push_back(0);
    }
    PadRow(&out, start);
  }
  return out;
}

std::vector<uint8_t> PackWordRows(int width, int storedRows, const std::function<uint16_t(int, int)>& pixel) {
  std::vector<uint8_t> out;
  for (int s = 0; s < storedRows; ++s) {
    const size_t start = out.size();
    for (int x = 0; x < width; ++x) PutLe16(&out, pixel(x, s));
    PadRow(&out, start);
  }
  return out;
}

std::vector<COLORREF> ShownFromStored(int width, int height, bool bottomUp,
                                      const std::function<COLORREF(int, int)>& stored) {
  std::vector<COLORREF> shown;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) shown.push_back(stored(x, bottomUp ? height - 1 - y : y));
  }
  return shown;
}

std::vector<COLORREF> ShownFromLetters(const std::vector<std::string>& rows, const std::map<char, COLORREF>& legend) {
  std::vector<COLORREF> shown;
  for (const std::string& row : rows) {
    for (char letter : row) shown.push_back(letter == '.' ? kUntouched : legend.at(letter));
  }
  return shown;
}

std::vector<BmpPicture> BmpCorpus() {
  std::vector<BmpPicture> corpus;
  // 1 bit, 13 pixels a row (2 bytes, padded to 4), bottom-up and top-down.
  corpus.push_back(MakeIndexedPicture("Mono1", 1, 13, 5, 2, 0, [](int x, int s) { return (x + 2 * s) % 3 == 0; }));
  corpus.push_back(MakeIndexedPicture("Mono1TopDown", 1, 9, -4, 2, 0, [](int x, int s) { return (x * s + x) & 1; }));
  // 4 bits: a full table of 16, and a short one of 6 (biClrUsed 6, rows 24 bytes after the header).
  corpus.push_back(MakeIndexedPicture("Four4", 4, 7, 5, 16, 0, [](int x, int s) { return (x * 3 + s * 5) % 16; }));
  corpus.push_back(MakeIndexedPicture("Four4ShortTopDown", 4, 5, -3, 6, 6, [](int x, int s) { return (x + s) % 6; }));
  // 8 bits: a full table of 256, a short one of 16, and top-down with the full table.
  corpus.push_back(MakeIndexedPicture("Eight8", 8, 5, 4, 256, 0, [](int x, int s) { return (x * 37 + s * 101) & 255; }));
  corpus.push_back(MakeIndexedPicture("Eight8Short", 8, 6, 3, 16, 16, [](int x, int s) { return (x * 3 + s) % 16; }));
  corpus.push_back(MakeIndexedPicture("Eight8TopDown", 8, 3, -5, 256, 0, [](int x, int s) { return (x * 91 + s * 7) & 255; }));
  // 16 bits, 5-5-5: 3 pixels a row (6 bytes, padded to 8).
  corpus.push_back(Rgb555("Rgb555", 3, 4));
  // 24 bits: 5 pixels a row (15 bytes, padded to 16); top-down 6 (18, padded to 20).
  corpus.push_back(MakeRgbPicture("Rgb24", 24, 5, 3));
  corpus.push_back(MakeRgbPicture("Rgb24TopDown", 24, 6, -4));
  corpus.push_back(MakeRgbPicture("Rgb32", 32, 3, 3));
  // BI_RLE8, 6 x 4, stored rows bottom first: a run, an absolute run (padded to a word), end of line; a short
  // row ended early; a delta that moves right 2 and up 1; end of picture.
  corpus.push_back(Rle("Rle8", 8, 6, 4,
                       {0x03, 0x01,                          // 3 x index 1
                        0x00, 0x03, 0x02, 0x03, 0x04, 0x00,  // absolute: 2 3 4, pad
                        0x00, 0x00,                          // end of line
                        0x02, 0x02,                          // 2 x index 2
                        0x00, 0x00,                          // end of line
                        0x01, 0x03,                          // 1 x index 3
                        0x00, 0x02, 0x02, 0x01,              // delta: right 2, up 1
                        0x02, 0x04,                          // 2 x index 4
                        0x00, 0x01},                         // end of picture
                       {"...YY.", "B.....", "GG....", "RRRGBY"}));
  // BI_RLE4, 8 x 3: a run alternating two indices, an absolute run of 3 nibbles, end of line; a delta right 2
  // then a run; a run, end of picture.
  corpus.push_back(Rle("Rle4", 4, 8, 3,
                       {0x05, 0x12,              // 5 pixels: 1 2 1 2 1
                        0x00, 0x03, 0x34, 0x50,  // absolute: 3 4 5 (two bytes, a word)
                        0x00, 0x00,              // end of line
                        0x00, 0x02, 0x02, 0x00,  // delta: right 2
                        0x02, 0x33,              // 2 x index 3
                        0x00, 0x00,              // end of line
                        0x03, 0x44,              // 3 x index 4
                        0x00, 0x01},             // end of picture
                       {"YYY.....", "..BB....", "RGRGRBYC"}));
  // BI_BITFIELDS: 16-bit 5-6-5 and 32-bit with red and blue swapped from the usual places.
  corpus.push_back(Bitfields("Bitfields565", 16, 4, 3, {0xF800, 0x07E0, 0x001F},
                             [](int x, int s) { return static_cast<uint32_t>((x * 9 + s * 4) << 11 | (x * 21 + s) << 5 | (x + s * 7)) & 0xFFFF; }));
  corpus.push_back(Bitfields("Bitfields32", 32, 5, 2, {0x000000FF, 0x0000FF00, 0x00FF0000},
                             [](int x, int s) { return static_cast<uint32_t>((x * 50 + s) | (s * 90) << 8 | (x * 30 + 5) << 16); }));
  return corpus;
}

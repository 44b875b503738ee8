// Drawing one case of the blit table and writing down what it did.
#include "blit_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "dib_builder.h"
#include "support/dib_section_dc.h"

namespace {

constexpr int kWidth = 7;
constexpr int kHeight = kBlitTablePictureRows;
// Source pixel n has the colour kCodeBase + n; nothing else on the canvas has such a colour.
constexpr uint32_t kCodeBase = 0x400000;

uint32_t CodeColor(int code) { return kCodeBase + static_cast<uint32_t>(code); }
// Codes run from 0 at the displayed top left to 34 at the bottom right, whatever order the rows
// are stored in, so bottom-up and top-down pictures give the same map.
int Code(int column, int displayedRow) { return displayedRow * kWidth + column; }

// ---- The source pictures.

std::vector<uint8_t> PlainRows(int bitCount, bool topDown) {
  const int stride = ((kWidth * bitCount + 31) / 32) * 4;
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = bits.data() + static_cast<size_t>(stride) * (topDown ? y : kHeight - 1 - y);
    for (int x = 0; x < kWidth; ++x) {
      if (bitCount == 4) {
        // Two pixels a byte, the left one high: index Code(x, y) mod 16, as in the run-length pictures.
        row[x / 2] = static_cast<uint8_t>(row[x / 2] | (Code(x, y) % 16) << (x % 2 ? 0 : 4));
        continue;
      }
      const uint32_t value = bitCount == 8 ? static_cast<uint32_t>(Code(x, y)) : CodeColor(Code(x, y));
      for (int b = 0; b < bitCount / 8; ++b) row[x * (bitCount / 8) + b] = static_cast<uint8_t>(value >> (8 * b));
    }
  }
  return bits;
}

// Every pixel set, by an absolute run of four and three runs of one.
std::vector<uint8_t> Rle8Whole() {
  std::vector<uint8_t> data;
  for (int stored = 0; stored < kHeight; ++stored) {
    const int y = kHeight - 1 - stored;
    // Four indices are an even number of bytes, so this absolute run needs no padding byte. The
    // count must be at least 3, because 0, 1 and 2 after a zero byte are escapes.
    data.insert(data.end(), {0, 4});
    for (int x = 0; x < 4; ++x) data.push_back(static_cast<uint8_t>(Code(x, y)));
    for (int x = 4; x < kWidth; ++x) data.insert(data.end(), {1, static_cast<uint8_t>(Code(x, y))});
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  return data;
}

// Skips (a delta right, a delta up, early ends of line), a padded absolute run, a long run, the end of picture.
std::vector<uint8_t> Rle8WithSkips() {
  // Takes the row as stored, counted from the bottom, since run-length data starts with the lowest
  // row. Stored row 0 sets column 0, jumps over 1 and 2, sets 3 to 5 and ends before 6, so three
  // of its pixels stay unset.
  auto c = [](int x, int stored) { return static_cast<uint8_t>(Code(x, kHeight - 1 - stored)); };
  return {
      1, c(0, 0), 0, 2, 2, 0, 0, 3, c(3, 0), c(4, 0), c(5, 0), 0, 0, 0,       // stored row 0
      0, 5, c(0, 1), c(1, 1), c(2, 1), c(3, 1), c(4, 1), 0, 0, 2, 1, 1,        // row 1, then one right and up
      1, c(6, 2), 0, 0,                                                        // row 2 from column 6
      5, c(0, 3), 0, 0,                                                        // row 3: five of one index
      0, 3, c(0, 4), c(1, 4), c(2, 4), 0, 0, 1,                                // row 4, end of picture
  };
}

// Four bits a pixel: pixel (x, y) has index Code(x, y) mod 16.
std::vector<uint8_t> Rle4Whole() {
  std::vector<uint8_t> data;
  for (int stored = 0; stored < kHeight; ++stored) {
    const int y = kHeight - 1 - stored;
    auto i = [y](int x) { return static_cast<uint8_t>(Code(x, y) % 16); };
    // Five pixels fill three bytes with the last low nibble unused; the final 0 pads the absolute
    // run to an even length.
    data.insert(data.end(), {0, 5, static_cast<uint8_t>(i(0) << 4 | i(1)), static_cast<uint8_t>(i(2) << 4 | i(3)),
                             static_cast<uint8_t>(i(4) << 4), 0});
    // An encoded run alternates between its two nibbles, so a count of 2 writes columns 5 and 6
    // once each.
    data.insert(data.end(), {2, static_cast<uint8_t>(i(5) << 4 | i(6)), 0, 0});
  }
  data.insert(data.end(), {0, 1});
  return data;
}

// The skips of Rle8WithSkips at four bits a pixel (index Code(x, y) mod 16): a run of one, a move right, a
// literal of three; a padded literal of five and a move right and up; a run from column 6; a run of two indices
// taking turns over five pixels; a literal of three, the end of the picture.
std::vector<uint8_t> Rle4WithSkips() {
  auto c = [](int x, int stored) { return static_cast<uint8_t>(Code(x, kHeight - 1 - stored) % 16); };
  auto pair = [](uint8_t high, uint8_t low) { return static_cast<uint8_t>(high << 4 | low); };
  return {
      1, pair(c(0, 0), 0), 0, 2, 2, 0, 0, 3, pair(c(3, 0), c(4, 0)), pair(c(5, 0), 0), 0, 0,  // stored row 0
      0, 5, pair(c(0, 1), c(1, 1)), pair(c(2, 1), c(3, 1)), pair(c(4, 1), 0), 0, 0, 2, 1, 1,  // row 1, right, up
      1, pair(c(6, 2), 0), 0, 0,                                                              // row 2 from 6
      5, pair(c(0, 3), c(1, 3)), 0, 0,                                                        // row 3
      0, 3, pair(c(0, 4), c(1, 4)), pair(c(2, 4), 0), 0, 1,                                   // row 4, the end
  };
}

// Runs and literals of odd lengths at four bits a pixel, followed by more records in the same row: two runs of
// three and a run of one; a literal of three whose padding nibble is set and a run of one after it; a move over
// a pixel between runs of one; a run of seven to the row's end; a run of two, the end of the picture.
std::vector<uint8_t> Rle4OddLengths() {
  auto c = [](int x, int stored) { return static_cast<uint8_t>(Code(x, kHeight - 1 - stored) % 16); };
  auto pair = [](uint8_t high, uint8_t low) { return static_cast<uint8_t>(high << 4 | low); };
  return {
      3, pair(c(0, 0), c(1, 0)), 3, pair(c(3, 0), c(4, 0)), 1, pair(c(6, 0), c(5, 0)), 0, 0,      // stored row 0
      0, 3, pair(c(0, 1), c(1, 1)), pair(c(2, 1), c(6, 1)), 1, pair(c(3, 1), c(5, 1)), 0, 0,      // row 1
      1, pair(c(0, 2), c(1, 2)), 0, 2, 1, 0, 1, pair(c(2, 2), c(4, 2)), 3, pair(c(3, 2), c(4, 2)), 0, 0,  // row 2
      7, pair(c(0, 3), c(1, 3)), 0, 0,                                                            // row 3
      2, pair(c(0, 4), c(1, 4)), 0, 1,                                                            // row 4
  };
}

bool MakePicture(const std::string& id, DibBuilder* out, size_t* dataSize = nullptr) {
  std::string base = id;
  long sizeImage = -1;
  if (const size_t slash = id.find('/'); slash != std::string::npos) {
    base = id.substr(0, slash);
    sizeImage = std::strtol(id.c_str() + slash + 1, nullptr, 10);
  }
  int bitCount = 0;
  bool topDown = false;
  DWORD compression = BI_RGB;
  std::vector<uint8_t> data;
  if (base == "b32" || base == "t32" || base == "b24" || base == "t24" || base == "b8" || base == "t8" ||
      base == "b4" || base == "t4") {
    topDown = base[0] == 't';
    bitCount = std::atoi(base.c_str() + 1);
    data = PlainRows(bitCount, topDown);
  } else if (base == "r8" || base == "r8h") {
    bitCount = 8;
    compression = BI_RLE8;
    data = base == "r8" ? Rle8Whole() : Rle8WithSkips();
  } else if (base == "r4" || base == "r4h" || base == "r4o") {
    bitCount = 4;
    compression = BI_RLE4;
    data = base == "r4" ? Rle4Whole() : base == "r4h" ? Rle4WithSkips() : Rle4OddLengths();
  } else {
    return false;
  }
  DibBuilder dib(kWidth, topDown ? -kHeight : kHeight, bitCount, compression);
  dib.Data(data.data(), data.size());
  if (compression == BI_RGB) dib.SizeImage(0);
  if (sizeImage >= 0) dib.SizeImage(static_cast<DWORD>(sizeImage));
  if (bitCount <= 8) {
    RGBQUAD* table =
        reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(dib.info()) + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < (1 << bitCount); ++i) {
      const uint32_t color = CodeColor(i);
      table[i] = RGBQUAD{static_cast<BYTE>(color), static_cast<BYTE>(color >> 8), static_cast<BYTE>(color >> 16), 0};
    }
  }
  *out = std::move(dib);
  if (dataSize) *dataSize = data.size();
  return true;
}

// ---- Raster operations: which canvas fill lets the result name the source pixel.

// Result bit of the ternary operation for pattern bit 1 (the default white brush), source bit s, canvas bit d.
int RopBit(DWORD rop, int s, int d) { return static_cast<int>((rop >> (16 + 4 + 2 * s + d)) & 1); }
// True when the result depends on the source bit over canvas bit d. SRCAND (0x88 in its operation
// byte) shows the source only over 1, SRCPAINT (0xEE) only over 0, SRCCOPY and SRCINVERT over
// both.
bool SourceShows(DWORD rop, int d) { return RopBit(rop, 0, d) != RopBit(rop, 1, d); }

// Each bit of the fill must be one over which the source shows, or Decode could not recover that
// bit. Where both values work, a mixed fill is used; where neither does, the fill only serves to
// tell changed pixels from unchanged ones.
uint32_t CanvasFill(DWORD rop) {
  const bool on0 = SourceShows(rop, 0), on1 = SourceShows(rop, 1);
  if (on0 && on1) return 0x0F0F0F;
  if (on0) return 0x000000;
  if (on1) return 0xFFFFFF;
  return 0x0F0F0F;
}

// What one canvas pixel turned out to be: untouched, a source code, or a raw colour. Untouched
// tokens keep value 0, so they compare equal and join into runs.
struct Token {
  enum Kind { kNone, kCode, kRaw } kind = kNone;
  uint32_t value = 0;
  bool operator==(const Token& o) const { return kind == o.kind && value == o.value; }
};

// Undoes the raster operation bit by bit. With SRCINVERT over 0x0F0F0F, source pixel 12 (0x40000C)
// leaves 0x4F0F03, which decodes to 0x40000C and so to code 12. A pixel drawn with exactly the
// fill colour cannot be told from an untouched one.
Token Decode(DWORD rop, uint32_t fill, uint32_t result) {
  if (result == fill) return Token{};
  const bool invertible = SourceShows(rop, 0) || SourceShows(rop, 1);
  if (invertible) {
    uint32_t source = 0;
    for (int b = 0; b < 24; ++b) {
      const int d = static_cast<int>((fill >> b) & 1), r = static_cast<int>((result >> b) & 1);
      if (r == RopBit(rop, 1, d)) source |= 1u << b;
    }
    // The subtraction is unsigned, so colours below kCodeBase wrap to huge values and fail the
    // test too.
    if (source - kCodeBase < 256) return Token{Token::kCode, source - kCodeBase};
  }
  return Token{Token::kRaw, result};
}

// Outcomes are compared as text, so equal canvases must give equal strings; the greedy
// left-to-right choice of runs ensures that. A whole picture copied unscaled to the origin becomes
// "@0,0,7,5 0:1x35".
std::string EncodeMap(const std::vector<Token>& tokens, int width, int height) {
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (tokens[static_cast<size_t>(y * width + x)].kind != Token::kNone) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return "-";
  std::vector<Token> box;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) box.push_back(tokens[static_cast<size_t>(y * width + x)]);
  std::ostringstream out;
  out << '@' << left << ',' << top << ',' << right - left + 1 << ',' << bottom - top + 1;
  char text[32];
  for (size_t i = 0; i < box.size();) {
    const Token& t = box[i];
    size_t n = 1;
    long step = 0;
    // Two neighbouring codes always form a run, whatever their difference: 5 then 20 gives
    // "5:15x2". Runs go on across the box's row ends, as the tokens are one flat sequence.
    if (t.kind == Token::kCode && i + 1 < box.size() && box[i + 1].kind == Token::kCode) {
      step = static_cast<long>(box[i + 1].value) - static_cast<long>(t.value);
      n = 2;
      while (i + n < box.size() && box[i + n].kind == Token::kCode &&
             static_cast<long>(box[i + n].value) - static_cast<long>(box[i + n - 1].value) == step)
        ++n;
    } else {
      while (i + n < box.size() && box[i + n] == t) ++n;
    }
    out << ' ';
    if (t.kind == Token::kNone) {
      out << '.';
    } else if (t.kind == Token::kRaw) {
      std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(t.value));
      out << text;
    } else {
      out << t.value;
      if (step != 0) out << ':' << step;
    }
    if (n > 1) out << 'x' << n;
    i += n;
  }
  return out.str();
}

// Applies the steps from left to right: a 'g' step replaces the clipping so far, an 'i' step
// narrows it. A malformed step returns false with the earlier steps still in force; RunBlitCase
// clears them at its next call.
bool ApplyClip(HDC dc, const std::string& clip) {
  if (clip == "-") return true;
  std::stringstream steps(clip);
  std::string step;
  while (std::getline(steps, step, '/')) {
    int l, t, r, b;
    if (step.size() < 2 || std::sscanf(step.c_str() + 1, "%d,%d,%d,%d", &l, &t, &r, &b) != 4) return false;
    if (step[0] == 'g') {
      HRGN region = CreateRectRgn(l, t, r, b);
      // The DC takes a copy of the region, so the handle can be deleted at once.
      SelectClipRgn(dc, region);
      DeleteObject(region);
    } else if (step[0] == 'i') {
      IntersectClipRect(dc, l, t, r, b);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// Builds the picture and counts its bytes, so a /N suffix does not alter the answer: "r8" and
// "r8/10" both give 72.
int BlitPictureDataSize(const std::string& picture) {
  DibBuilder dib(1, 1, 32);
  size_t size = 0;
  if (!MakePicture(picture, &dib, &size)) return 0;
  return static_cast<int>(size);
}

// The order of fields must match ParseBlitLine, which splits at whitespace; name, picture and clip
// therefore must not contain any. The text is cut at 159 characters.
std::string FormatBlitCase(const BlitTableCase& c) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %c %s %06lX %s %d %d %d %d %d %d %d %d", c.name.c_str(), c.op,
                c.picture.c_str(), static_cast<unsigned long>(c.rop), c.clip.c_str(), c.x, c.y, c.w, c.h, c.xs, c.ys,
                c.ws, c.hs);
  return text;
}

std::string FormatBlitLine(const BlitTableCase& c, const BlitTableOutcome& outcome) {
  return FormatBlitCase(c) + " = " + std::to_string(outcome.result) + " " + outcome.map;
}

// On failure *c and *outcome may already be partly filled. The operation letter is checked only
// for its length here; RunBlitCase refuses unknown ones.
bool ParseBlitLine(const std::string& line, BlitTableCase* c, BlitTableOutcome* outcome) {
  if (line.empty() || line[0] == '#') return false;
  std::istringstream in(line);
  std::string op, rop, equals;
  if (!(in >> c->name >> op >> c->picture >> rop >> c->clip >> c->x >> c->y >> c->w >> c->h >> c->xs >> c->ys >>
        c->ws >> c->hs >> equals >> outcome->result))
    return false;
  if (op.size() != 1 || equals != "=") return false;
  c->op = op[0];
  c->rop = static_cast<DWORD>(std::strtoul(rop.c_str(), nullptr, 16));
  // The map holds spaces between its runs, so it is the whole rest of the line rather than one
  // word.
  std::getline(in >> std::ws, outcome->map);
  return !outcome->map.empty();
}

// All calls share one static canvas, so each resets clipping and pixels before drawing, and calls
// must not overlap.
bool RunBlitCase(const BlitTableCase& c, BlitTableOutcome* outcome) {
  static DibSectionDc canvas(kBlitTableCanvas, kBlitTableCanvas);
  if (!canvas.bits()) return false;
  const uint32_t fill = CanvasFill(c.rop);
  uint32_t* pixels = static_cast<uint32_t*>(canvas.bits());
  constexpr size_t count = static_cast<size_t>(kBlitTableCanvas) * kBlitTableCanvas;
  SelectClipRgn(canvas.dc(), nullptr);
  // GDI may batch drawing; flushing before the direct writes, and again before the pixels are
  // read, keeps the two kinds of access in order.
  GdiFlush();
  for (size_t i = 0; i < count; ++i) pixels[i] = fill;
  if (!ApplyClip(canvas.dc(), c.clip)) return false;

  if (c.op == 'S') {
    DibBuilder dib(1, 1, 32);
    if (!MakePicture(c.picture, &dib)) return false;
    outcome->result = StretchDIBits(canvas.dc(), c.x, c.y, c.w, c.h, c.xs, c.ys, c.ws, c.hs, dib.bits(), dib.info(),
                                    DIB_RGB_COLORS, c.rop);
  } else if (c.op == 'B') {
    // The exact comparison also refuses ids with a /N suffix, since BitBlt reads from a section
    // and not from a packed picture.
    if (c.picture != "b32" && c.picture != "t32") return false;
    DibBuilder dib(1, 1, 32);
    if (!MakePicture(c.picture, &dib)) return false;
    DibSectionDc source(dib.info());
    if (!source.bits()) return false;
    // 32-bit rows have no padding, so the picture is exactly 7 x 5 x 4 = 140 bytes.
    std::memcpy(source.bits(), dib.bits(), static_cast<size_t>(kWidth) * kHeight * 4);
    outcome->result = BitBlt(canvas.dc(), c.x, c.y, c.w, c.h, source.dc(), c.xs, c.ys, c.rop);
  } else {
    return false;
  }
  GdiFlush();
  std::vector<Token> tokens(count);
  // The top byte is masked off because it is no part of the colour and the fill has 0 there.
  for (size_t i = 0; i < count; ++i) tokens[i] = Decode(c.rop, fill, pixels[i] & 0xFFFFFF);
  outcome->map = EncodeMap(tokens, kBlitTableCanvas, kBlitTableCanvas);
  return true;
}

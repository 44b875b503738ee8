// The palette observations: colour tables with deliberate duplicates and short tables, a few thousand colours
// (random ones, the entries themselves and midpoints between entries, where two entries are equally near), each
// drawn by every road that reaches an indexed surface; and the bitmaps CreateCompatibleBitmap and CreateDIBitmap
// make for DCs over indexed surfaces, with what a merge through them shows.
#include "palette_observations.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "qorvel32.h"
#include "support/dib_section_dc.h"

namespace {

// A fixed pseudo-random sequence, so that every system draws the same colours.
struct Sequence {
  // Starts from the seed its user gives, so two sequences with one seed yield the same numbers.
  // Each function below seeds its own, and drawing more numbers in one leaves the others
  // unchanged.
  uint32_t state;
  uint32_t Next() {
    // The unsigned product wraps at 32 bits by definition, which keeps the sequence equal on every
    // compiler. The shift drops the low eight bits, which repeat after short periods in such a
    // generator, and leaves 24 bits, just enough for one 0xRRGGBB colour.
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
};

// BITMAPINFO declares a single colour entry. This has the same layout with room for 256, so a
// pointer to it can be passed wherever GDI expects a BITMAPINFO.
struct Info {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// The result points into info and is valid only while info lives. A temporary, as in Target's
// constructor, lasts to the end of the initialiser that uses it.
const BITMAPINFO* AsBitmapInfo(const Info& info) { return reinterpret_cast<const BITMAPINFO*>(&info); }

// A negative height makes the rows run from the top down. used goes into biClrUsed and may be
// smaller than the table: with 256 colours and used 5, all 256 are stored but GDI is told of five.
// Zero stands for a full table at 8 bits or fewer, and for no table at 24 or 32.
Info MakeInfo(int width, int height, int bitCount, const std::vector<RGBQUAD>& colors, int used) {
  Info info;
  std::memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitCount);
  info.header.biClrUsed = static_cast<DWORD>(used);
  for (size_t i = 0; i < colors.size() && i < 256; ++i) info.colors[i] = colors[i];
  return info;
}

// DIB rows end on a 4-byte boundary: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 gives 4, so
// the row takes 16 bytes, one of them padding.
int StrideOf(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

int ReadIndex(const uint8_t* row, int bitCount, int x) {
  if (bitCount == 8) return row[x];
  // The left pixel of a pair is in the high half of the byte: x = 2 shifts byte 1 by four, x = 3
  // takes its low half. At one bit, below, the leftmost pixel is likewise the highest bit.
  if (bitCount == 4) return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

// The value is ORed in, so the pixel must be zero beforehand, and the value must be below 2 to the
// power of bitCount or it spills into its neighbour.
void WriteIndex(uint8_t* row, int bitCount, int x, int value) {
  // At 4 bits, x = 2 gives 8 - 4 * 1 = 4, the high half of byte 1; at 1 bit, x = 9 gives 8 - 1 * 2
  // = 6, the second bit from the left.
  const int perByte = 8 / bitCount, shift = 8 - bitCount * (x % perByte + 1);
  row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (value << shift));
}

// Takes 0xRRGGBB, while RGBQUAD starts with blue: 0x102030 becomes blue 0x30, green 0x20, red
// 0x10. Bits above the low 24 are dropped.
RGBQUAD Quad(uint32_t rgb) {
  return RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}
uint32_t QuadRgb(const RGBQUAD& q) { return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue; }
// A COLORREF has red in its lowest byte, the reverse of the order used here: 0x102030 becomes
// 0x302010.
COLORREF Ref(uint32_t rgb) { return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// An indexed DIB section in a memory DC of its own, one row of width pixels.
class Target {
 public:
  // Every road gets a new Target, so no index read back can come from an earlier road. The table
  // and used are passed separately because the short cases need biClrUsed below the format's full
  // size.
  Target(int bitCount, int width, const std::vector<RGBQUAD>& table, int used)
      : bitCount_(bitCount), width_(width), section_(AsBitmapInfo(MakeInfo(width, -1, bitCount, table, used))) {}
  HDC dc() const { return section_.dc(); }
  // The indices of the row as two hex digits each (or "no bitmap").
  std::string Indices() const {
    const auto* bits = static_cast<const uint8_t*>(section_.bits());
    // A section that could not be made yields a text that no row of hex digits equals, so the
    // failure appears in the observation instead of as a read through null.
    if (!bits) return "no bitmap";
    // GDI may still be holding drawing calls in a batch, and the bits are about to be read
    // directly from memory.
    GdiFlush();
    std::string out;
    char digits[3];
    for (int x = 0; x < width_; ++x) {
      std::snprintf(digits, sizeof digits, "%02x", ReadIndex(bits, bitCount_, x));
      out += digits;
    }
    return out;
  }

 private:
  int bitCount_, width_;
  DibSectionDc section_;
};

// A DIB section of any format holding the given bytes, selected into a memory DC of its own.
class SourceSection {
 public:
  // The pixels must already be laid out as the section's rows, padding included, and bytes must
  // not exceed the section's size, since the copy is not checked against it.
  SourceSection(const Info& info, const void* pixels, size_t bytes) : section_(AsBitmapInfo(info)) {
    if (section_.bits()) std::memcpy(section_.bits(), pixels, bytes);
  }
  HDC dc() const { return section_.dc(); }

 private:
  DibSectionDc section_;
};

// The table may hold fewer colours than the bit count can index. The pictures made from a case
// still run through every index, also those past the end of the table.
struct TableCase {
  const char* name;
  int bitCount;
  int used;  // biClrUsed of the target
  std::vector<RGBQUAD> table;
};

std::vector<TableCase> TableCases() {
  Sequence random{12345};
  std::vector<RGBQUAD> full(256);
  for (auto& q : full) q = Quad(random.Next());
  // Each of these pairs gives two indices for one colour, so that colour is matched exactly by
  // both and the index read back shows which one GDI takes.
  full[20] = full[10];
  full[31] = full[30];
  full[200] = full[100];
  // Six colours on an 8-bit surface, with entries 4 and 5 alike. The table of sixteen below has a
  // pair too: 0xC0C0C0 is both entry 7 and entry 15.
  std::vector<RGBQUAD> small = {Quad(0xFF0000), Quad(0x00FF00), Quad(0x0000FF),
                                Quad(0x808080), Quad(0x404040), Quad(0x404040)};
  static const uint32_t kSixteen[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0};
  std::vector<RGBQUAD> sixteen;
  for (uint32_t rgb : kSixteen) sixteen.push_back(Quad(rgb));
  return {
      {"8bit", 8, 256, full},
      {"8bitShort6", 8, 6, small},
      {"4bit", 4, 16, sixteen},
      {"4bitShort3", 4, 3, {Quad(0x102030), Quad(0xF0E0D0), Quad(0x102030)}},
      {"1bit", 1, 2, {Quad(0x102030), Quad(0xF0E0D0)}},
      {"1bitEqual", 1, 2, {Quad(0x000000), Quad(0x000000)}},
      {"1bitShort1", 1, 1, {Quad(0x8090A0)}},
  };
}

// Random colours, the table's entries, and midpoints between pairs of entries.
std::vector<uint32_t> ColorsFor(const TableCase& c) {
  // The seed is the same for every case, so all tables are asked for the same 600 random colours.
  // The midpoints differ, as they depend on the table.
  Sequence random{777};
  std::vector<uint32_t> colors;
  for (int i = 0; i < 600; ++i) colors.push_back(random.Next() & 0xFFFFFF);
  for (const RGBQUAD& q : c.table) colors.push_back(QuadRgb(q));
  for (int i = 0; i < 150; ++i) {
    // The two picks are separate statements, which fixes the order in which the sequence is used.
    // Both may hit the same entry, and the midpoint is then that entry's own colour.
    const RGBQUAD& a = c.table[random.Next() % c.table.size()];
    const RGBQUAD& b = c.table[random.Next() % c.table.size()];
    // Halves are rounded down in each channel: 0x10 and 0xF0 meet at 0x80, equally far from both,
    // but 0x00 and 0xFF give 0x7F, which is one step nearer to the darker entry.
    colors.push_back((uint32_t{(a.rgbRed + b.rgbRed) / 2u} << 16) | (uint32_t{(a.rgbGreen + b.rgbGreen) / 2u} << 8) |
                     ((a.rgbBlue + b.rgbBlue) / 2u));
  }
  return colors;
}

// For each table the colours are drawn once by each road, each in a block with its own target.
// Pixel x shows the index chosen for colour x. The names and the order of the blocks are part of
// what is recorded, so changing either changes the recording.
void ObserveColorMatching(std::vector<PaletteObservation>& out) {
  for (const TableCase& c : TableCases()) {
    const std::vector<uint32_t> colors = ColorsFor(c);
    const int n = static_cast<int>(colors.size());
    const std::string prefix = std::string(c.name) + " ";
    auto record = [&](const char* road, const Target& target) { out.push_back({prefix + road, target.Indices()}); };

    // A colour 0x00RRGGBB lies in little-endian memory as blue, green, red, zero, which is a
    // 32-bit DIB pixel. The colour list can therefore serve as the picture itself, and its rows
    // need no padding.
    const Info info32 = MakeInfo(n, -1, 32, {}, 0);
    {
      Target target(c.bitCount, n, c.table, c.used);
      StretchDIBits(target.dc(), 0, 0, n, 1, 0, 0, n, 1, colors.data(), reinterpret_cast<const BITMAPINFO*>(&info32),
                    DIB_RGB_COLORS, SRCCOPY);
      record("StretchDIBits 32", target);
    }
    {
      // Enlarged twice across: the same matching behind the scaling.
      Target target(c.bitCount, n, c.table, c.used);
      // Only the first n / 2 colours are shown. With an odd n, such as 753 for the table of three,
      // 376 source pixels are spread over 753, so the scale is slightly more than two.
      StretchDIBits(target.dc(), 0, 0, n, 1, 0, 0, n / 2, 1, colors.data(),
                    reinterpret_cast<const BITMAPINFO*>(&info32), DIB_RGB_COLORS, SRCCOPY);
      record("StretchDIBits 32 scaled", target);
    }
    {
      std::vector<uint8_t> pixels(static_cast<size_t>(StrideOf(n, 24)));
      // The lowest byte goes first, as a 24-bit DIB stores blue, green, red: 0x102030 is written
      // as 30 20 10.
      for (int x = 0; x < n; ++x)
        for (int k = 0; k < 3; ++k) pixels[static_cast<size_t>(3 * x + k)] = static_cast<uint8_t>(colors[x] >> (8 * k));
      const Info info = MakeInfo(n, -1, 24, {}, 0);
      Target target(c.bitCount, n, c.table, c.used);
      StretchDIBits(target.dc(), 0, 0, n, 1, 0, 0, n, 1, pixels.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                    DIB_RGB_COLORS, SRCCOPY);
      record("StretchDIBits 24", target);
    }
    {
      // The extra element completes the 4-byte row when n is odd: 753 pixels need 1508 bytes,
      // which is 754 elements.
      std::vector<uint16_t> pixels(static_cast<size_t>(n + 1));
      for (int x = 0; x < n; ++x) {
        const uint32_t rgb = colors[x];
        // Uncompressed 16-bit pixels hold five bits a channel, red highest. 0x102030 gives 2, 4
        // and 6, packed as 0x0886. The three low bits of each channel are lost, so a colour may
        // match another entry here than on the 32-bit road.
        pixels[static_cast<size_t>(x)] =
            static_cast<uint16_t>((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
      }
      const Info info = MakeInfo(n, -1, 16, {}, 0);
      Target target(c.bitCount, n, c.table, c.used);
      StretchDIBits(target.dc(), 0, 0, n, 1, 0, 0, n, 1, pixels.data(), reinterpret_cast<const BITMAPINFO*>(&info),
                    DIB_RGB_COLORS, SRCCOPY);
      record("StretchDIBits 16", target);
    }
    {
      SourceSection source(info32, colors.data(), colors.size() * 4);
      Target target(c.bitCount, n, c.table, c.used);
      BitBlt(target.dc(), 0, 0, n, 1, source.dc(), 0, 0, SRCCOPY);
      record("BitBlt 32", target);
    }
    {
      Target target(c.bitCount, n, c.table, c.used);
      std::string answers;
      char digits[8];
      for (int x = 0; x < n; ++x) {
        // SetPixel returns the colour it really set, so the answers show the chosen entry's colour
        // beside its index. They are printed as COLORREF, blue digits first.
        const COLORREF set = SetPixel(target.dc(), x, 0, Ref(colors[x]));
        std::snprintf(digits, sizeof digits, "%06x", static_cast<unsigned>(set));
        answers += digits;
      }
      record("SetPixel", target);
      out.push_back({prefix + "SetPixel answers", answers});
    }
    {
      Target target(c.bitCount, n, c.table, c.used);
      for (int x = 0; x < n; ++x) {
        HBRUSH brush = CreateSolidBrush(Ref(colors[x]));
        // The right and bottom edges are excluded, so this rectangle is the single pixel at x.
        const RECT rect{x, 0, x + 1, 1};
        FillRect(target.dc(), &rect, brush);
        DeleteObject(brush);
      }
      record("FillRect", target);
    }
    {
      // The DC's brush as the pattern of a raster operation.
      Target target(c.bitCount, n, c.table, c.used);
      for (int x = 0; x < n; ++x) {
        HBRUSH brush = CreateSolidBrush(Ref(colors[x]));
        HGDIOBJ previous = SelectObject(target.dc(), brush);
        BitBlt(target.dc(), x, 0, 1, 1, nullptr, 0, 0, PATCOPY);
        // The brush has to leave the DC before it is deleted, as GDI does not free an object that
        // is still selected. PATCOPY uses no source, hence the null source DC above.
        SelectObject(target.dc(), previous);
        DeleteObject(brush);
      }
      record("BitBlt PATCOPY", target);
    }
    // Indexed sources: an 8-bit picture whose table holds 256 of the colours, a 4-bit one with 16 of them.
    for (int sourceBits : {8, 4}) {
      const int entries = 1 << sourceBits;
      std::vector<RGBQUAD> table;
      // Every third colour is taken, wrapping at the end of the list: entry 255 asks for colour
      // 765, which is colour 14 in a list of 751.
      for (int i = 0; i < entries; ++i) table.push_back(Quad(colors[static_cast<size_t>(i * 3) % colors.size()]));
      std::vector<uint8_t> pixels(static_cast<size_t>(StrideOf(entries, sourceBits)));
      // Pixel x holds index x, so the row read back is a map from each source entry to the target
      // entry chosen for it.
      for (int x = 0; x < entries; ++x) WriteIndex(pixels.data(), sourceBits, x, x);
      const Info info = MakeInfo(entries, -1, sourceBits, table, entries);
      const std::string bits = std::to_string(sourceBits);
      {
        Target target(c.bitCount, entries, c.table, c.used);
        StretchDIBits(target.dc(), 0, 0, entries, 1, 0, 0, entries, 1, pixels.data(),
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
        record(("StretchDIBits indexed " + bits).c_str(), target);
      }
      {
        SourceSection source(info, pixels.data(), pixels.size());
        Target target(c.bitCount, entries, c.table, c.used);
        BitBlt(target.dc(), 0, 0, entries, 1, source.dc(), 0, 0, SRCCOPY);
        record(("BitBlt indexed " + bits).c_str(), target);
      }
    }
    // A source of the target's own format and table (duplicates included), then the same with one entry changed.
    for (int changed : {-1, 1}) {
      // The picture uses every index of the format even when the table is short: with six colours
      // at 8 bits, indices 6 to 255 are drawn as well. With equal tables the result shows whether
      // indices pass through or duplicates are folded together.
      const int entries = 1 << c.bitCount;
      std::vector<RGBQUAD> table = c.table;
      // Entry 1 has one bit of its red flipped, so 0x00FF00 becomes 0x40FF00. The size check
      // matters for the table of one colour: it stays as it is, and both passes then draw the same
      // picture under different names.
      if (changed >= 0 && changed < static_cast<int>(table.size())) table[static_cast<size_t>(changed)].rgbRed ^= 0x40;
      std::vector<uint8_t> pixels(static_cast<size_t>(StrideOf(entries, c.bitCount)));
      for (int x = 0; x < entries; ++x) WriteIndex(pixels.data(), c.bitCount, x, x);
      const Info info = MakeInfo(entries, -1, c.bitCount, table, c.used);
      const std::string road = changed < 0 ? " own table" : " own table but one entry";
      {
        Target target(c.bitCount, entries, c.table, c.used);
        StretchDIBits(target.dc(), 0, 0, entries, 1, 0, 0, entries, 1, pixels.data(),
                      reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
        record(("StretchDIBits" + road).c_str(), target);
      }
      {
        SourceSection source(info, pixels.data(), pixels.size());
        Target target(c.bitCount, entries, c.table, c.used);
        BitBlt(target.dc(), 0, 0, entries, 1, source.dc(), 0, 0, SRCCOPY);
        record(("BitBlt" + road).c_str(), target);
      }
      // Run-length coding exists only for 8 and 4 bits. This goes on to the next value of changed,
      // not to the next table.
      if (c.bitCount == 1) continue;
      // The same values as run-length data, in absolute runs of at most 128 pixels.
      std::vector<uint8_t> runs;
      for (int x = 0; x < entries; x += 128) {
        const int count = entries - x < 128 ? entries - x : 128;
        // A zero followed by a count of at least 3 opens an absolute run, while 0, 1 and 2 in that
        // place are escape codes. The counts here are 128 twice for 256 pixels, or 16 once.
        runs.push_back(0);
        runs.push_back(static_cast<uint8_t>(count));
        const size_t start = runs.size();
        for (int k = 0; k < count; ++k) {
          // At 8 bits each pixel is a byte. At 4 bits an even k starts a new byte with its high
          // half and the odd k after it fills the low half, so the OR never touches the count
          // byte.
          if (c.bitCount == 8)
            runs.push_back(static_cast<uint8_t>(x + k));
          else if (k % 2 == 0)
            runs.push_back(static_cast<uint8_t>((x + k) << 4));
          else
            runs.back() = static_cast<uint8_t>(runs.back() | (x + k));
        }
        // An absolute run must end on a 16-bit boundary. The present counts give 128 or 8 bytes,
        // which are even already; the padding is needed if the run length changes.
        if ((runs.size() - start) % 2) runs.push_back(0);
      }
      // Zero and one mark the end of the bitmap. At 8 bits the whole stream is 2 * 130 + 2 = 262
      // bytes, at 4 bits 2 + 8 + 2 = 12.
      runs.push_back(0);
      runs.push_back(1);
      // The height is positive here because run-length DIBs cannot be top-down, and biSizeImage
      // below must give the length of the data, which no longer follows from the width.
      Info rle = MakeInfo(entries, 1, c.bitCount, table, c.used);
      rle.header.biCompression = c.bitCount == 8 ? BI_RLE8 : BI_RLE4;
      rle.header.biSizeImage = static_cast<DWORD>(runs.size());
      for (int scale : {1, 2}) {
        Target target(c.bitCount, entries, c.table, c.used);
        StretchDIBits(target.dc(), 0, 0, entries, 1, 0, 0, entries / scale, 1, runs.data(),
                      reinterpret_cast<const BITMAPINFO*>(&rle), DIB_RGB_COLORS, SRCCOPY);
        record(("StretchDIBits run-length" + road + (scale > 1 ? " enlarged" : "")).c_str(), target);
      }
    }
  }
}

// What GetObject says of a bitmap, and its pixels as a BitBlt into a 32-bit section shows them.
std::string DescribeBitmap(HBITMAP bitmap, int width) {
  // The bitmap must not be selected into a DC when this is called, since it is selected into one
  // here and GDI allows a bitmap in only one DC at a time. It still belongs to the caller
  // afterwards.
  if (!bitmap) return "null";
  DIBSECTION section;
  std::memset(&section, 0, sizeof section);
  // GetObject returns how much it filled in, which tells a DIB section from a device bitmap.
  // DIBSECTION begins with a BITMAP, so dsBm can be read in both cases.
  const int size = GetObjectA(bitmap, sizeof section, &section);
  char text[160];
  const char* kind = size == sizeof(DIBSECTION) ? "DIBSECTION" : size == sizeof(BITMAP) ? "BITMAP" : "?";
  std::snprintf(text, sizeof text, "size=%s bits=%d widthBytes=%d pixels=%s", kind, section.dsBm.bmBitsPixel,
                static_cast<int>(section.dsBm.bmWidthBytes), section.dsBm.bmBits ? "yes" : "no");
  std::string out = text;
  if (size == sizeof(DIBSECTION)) {
    std::snprintf(text, sizeof text, " biBitCount=%d biClrUsed=%d biHeight=%d", section.dsBmih.biBitCount,
                  static_cast<int>(section.dsBmih.biClrUsed), static_cast<int>(section.dsBmih.biHeight));
    out += text;
  }
  const Info info = MakeInfo(width, -1, 32, {}, 0);
  void* bits = nullptr;
  HBITMAP readback = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                      nullptr, 0);
  HDC to = CreateCompatibleDC(nullptr), from = CreateCompatibleDC(nullptr);
  HGDIOBJ oldTo = SelectObject(to, readback), oldFrom = SelectObject(from, bitmap);
  BitBlt(to, 0, 0, width, 1, from, 0, 0, SRCCOPY);
  GdiFlush();
  out += " shows";
  for (int x = 0; x < width; ++x) {
    std::snprintf(text, sizeof text, " %06x", static_cast<unsigned>(static_cast<uint32_t*>(bits)[x] & 0xFFFFFF));
    out += text;
  }
  // Both DCs get their first bitmaps back before they are deleted. This frees the caller's bitmap
  // for another DC and lets the readback section be deleted.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  DeleteObject(readback);
  return out;
}

// The colour-table entries a DIB section bitmap holds, by writing every index into it and reading it back.
std::string TableOf(HBITMAP bitmap, int bitCount) {
  DIBSECTION section;
  std::memset(&section, 0, sizeof section);
  // A device bitmap has no bits to write to and gives an empty text.
  if (GetObjectA(bitmap, sizeof section, &section) != sizeof(DIBSECTION) || !section.dsBm.bmBits) return "";
  const int entries = 1 << bitCount, width = section.dsBm.bmWidth;
  uint8_t* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
  // WriteIndex only sets bits, so the row is cleared first. The bitmap's former picture is lost,
  // which is why the callers describe it before asking for its table.
  std::memset(bits, 0, static_cast<size_t>(section.dsBm.bmWidthBytes));
  // The width limits how much of the table is seen: a bitmap of 12 pixels shows entries 0 to 11 of
  // 256, a 1-bit one both of its entries.
  for (int x = 0; x < entries && x < width; ++x) WriteIndex(bits, bitCount, x, x);
  return DescribeBitmap(bitmap, entries < width ? entries : width);
}

void ObserveDeviceBitmaps(std::vector<PaletteObservation>& out) {
  Sequence random{4242};
  std::vector<RGBQUAD> table(256);
  for (auto& q : table) q = Quad(random.Next());
  // The first eight entries are fixed and the rest stay random. Each surface takes the front of
  // this table: the 1-bit one gets black and white, the short one entries 0 to 4 with red in both
  // 2 and 3.
  table[0] = Quad(0x000000);
  table[1] = Quad(0xFFFFFF);
  table[2] = table[3] = Quad(0xFF0000);
  table[4] = Quad(0x0000FF);
  table[5] = Quad(0x00FF00);
  table[6] = Quad(0x808080);
  table[7] = Quad(0xC08040);
  // Probe colours: the table's own, a duplicate, and colours between entries.
  const uint32_t probe[12] = {0x000000, 0xFFFFFF, 0xFF0000, 0x0000FF, 0x00FF00, 0x808080,
                              0x102030, 0xFFFF00, 0xC08040, 0x7F7F7F, 0x3C5A78, 0xE0C0A0};
  const int n = 12;
  // LOGPALETTE declares one entry, so two more follow directly behind it to make the three
  // announced in the header. Two of the three, 0x102030 and 0xFFFF00, are also probe colours.
  struct {
    LOGPALETTE header;
    PALETTEENTRY more[2];
  } logical = {{0x300, 3, {{0x10, 0x20, 0x30, 0}}}, {{0xFF, 0xFF, 0, 0}, {0, 0x80, 0x80, 0}}};
  HPALETTE palette = CreatePalette(&logical.header);
  const Info probeInfo = MakeInfo(n, 1, 32, {}, 0);
  struct Surface {
    const char* name;
    int bitCount;  // 0: a memory DC with no bitmap of its own
    int used;
  } surfaces[] = {{"8bit", 8, 256}, {"8bitShort", 8, 5}, {"4bit", 4, 16}, {"1bit", 1, 2}, {"memoryDc", 0, 0}};
  for (const Surface& s : surfaces) {
    for (bool withPalette : {false, true}) {
      const std::string prefix = std::string(s.name) + (withPalette ? " with palette " : " ");
      // The section must be at least n pixels wide, because the merge copy below writes and reads
      // 12 of them.
      const int width = s.bitCount ? 16 : 1;
      const Info info = MakeInfo(width, -1, s.bitCount ? s.bitCount : 1, table, s.used);
      void* targetBits = nullptr;
      HBITMAP targetBitmap = s.bitCount ? CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info),
                                                           DIB_RGB_COLORS, &targetBits, nullptr, 0)
                                        : nullptr;
      HDC target = CreateCompatibleDC(nullptr);
      // Without a section the DC keeps the 1 by 1 monochrome bitmap that every new memory DC
      // starts with, and bitmaps compatible with it are monochrome.
      HGDIOBJ oldTarget = targetBitmap ? SelectObject(target, targetBitmap) : nullptr;
      HPALETTE oldPalette = nullptr;
      if (withPalette) {
        oldPalette = SelectPalette(target, palette, FALSE);
        RealizePalette(target);
      }
      HBITMAP compatible = CreateCompatibleBitmap(target, n, 1);
      out.push_back({prefix + "CreateCompatibleBitmap", DescribeBitmap(compatible, n)});
      if (s.bitCount) out.push_back({prefix + "CreateCompatibleBitmap table", TableOf(compatible, s.bitCount)});
      DeleteObject(compatible);

      HBITMAP made = CreateDIBitmap(target, &probeInfo.header, CBM_INIT, probe,
                                    reinterpret_cast<const BITMAPINFO*>(&probeInfo), DIB_RGB_COLORS);
      out.push_back({prefix + "CreateDIBitmap", DescribeBitmap(made, n)});
      if (s.bitCount && made) {
        // The merge's last step: the composed bitmap copied back from a memory DC compatible with the target.
        HDC memory = CreateCompatibleDC(target);
        // The bitmap can be selected here only because DescribeBitmap has already let go of it.
        // With a palette, the memory DC gets the same one as the target, so both ends of the copy
        // use it.
        HGDIOBJ oldMemory = SelectObject(memory, made);
        HPALETTE oldMemoryPalette = nullptr;
        if (withPalette) {
          oldMemoryPalette = SelectPalette(memory, palette, FALSE);
          RealizePalette(memory);
        }
        BitBlt(target, 0, 0, n, 1, memory, 0, 0, SRCCOPY);
        GdiFlush();
        std::string indices;
        char digits[4];
        for (int x = 0; x < n; ++x) {
          std::snprintf(digits, sizeof digits, "%02x", ReadIndex(static_cast<uint8_t*>(targetBits), s.bitCount, x));
          indices += digits;
        }
        out.push_back({prefix + "merge copy", indices});
        if (oldMemoryPalette) SelectPalette(memory, oldMemoryPalette, FALSE);
        SelectObject(memory, oldMemory);
        DeleteDC(memory);
      }
      DeleteObject(made);
      // The palette and the bitmap are taken out of the DC before it goes, so that the section can
      // be deleted here and the shared palette once the loops are done.
      if (oldPalette) SelectPalette(target, oldPalette, FALSE);
      if (oldTarget) SelectObject(target, oldTarget);
      DeleteDC(target);
      if (targetBitmap) DeleteObject(targetBitmap);
    }
  }
  DeleteObject(palette);
}

// A monochrome device bitmap as the target: a memory DC's compatible bitmap, read back through a 32-bit section
// (black and white).
void ObserveMonochromeBitmap(std::vector<PaletteObservation>& out) {
  // Serves only to get the colours: 600 random ones, black, white and 150 midpoints, 752 in all.
  const TableCase c{"mono", 1, 2, {Quad(0x000000), Quad(0xFFFFFF)}};
  const std::vector<uint32_t> colors = ColorsFor(c);
  const int n = static_cast<int>(colors.size());
  const Info info32 = MakeInfo(n, -1, 32, {}, 0);
  // Runs one road on a new bitmap and stores the result. The new DC holds its default monochrome
  // bitmap, so the compatible one is monochrome too. It is deselected before DescribeBitmap, which
  // selects it into a DC of its own.
  auto observe = [&](const char* road, const std::function<void(HDC)>& draw) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, n, 1);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    draw(dc);
    SelectObject(dc, previous);
    std::string shown = DescribeBitmap(bitmap, n);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // Only the pixels: "000000" or "ffffff" each, as 0 and 1.
    const size_t at = shown.find(" shows");
    std::string bits;
    // The pixels follow the six characters of " shows", seven characters each: " 000000 ffffff"
    // becomes "01", and any other colour a question mark. Without that word the loop does not run
    // and the text is empty.
    for (size_t i = at == std::string::npos ? shown.size() : at + 6; i + 7 <= shown.size(); i += 7)
      bits += shown.compare(i + 1, 6, "000000") == 0 ? '0' : shown.compare(i + 1, 6, "ffffff") == 0 ? '1' : '?';
    out.push_back({std::string("mono device bitmap ") + road, bits});
  };
  observe("StretchDIBits 32", [&](HDC dc) {
    StretchDIBits(dc, 0, 0, n, 1, 0, 0, n, 1, colors.data(), reinterpret_cast<const BITMAPINFO*>(&info32),
                  DIB_RGB_COLORS, SRCCOPY);
  });
  observe("BitBlt 32", [&](HDC dc) {
    SourceSection source(info32, colors.data(), colors.size() * 4);
    BitBlt(dc, 0, 0, n, 1, source.dc(), 0, 0, SRCCOPY);
  });
  observe("SetPixel", [&](HDC dc) {
    for (int x = 0; x < n; ++x) SetPixel(dc, x, 0, Ref(colors[x]));
  });
  std::vector<RGBQUAD> table;
  for (int i = 0; i < 256; ++i) table.push_back(Quad(colors[static_cast<size_t>(i)]));
  std::vector<uint8_t> pixels(256);
  for (int x = 0; x < 256; ++x) pixels[static_cast<size_t>(x)] = static_cast<uint8_t>(x);
  const Info info8 = MakeInfo(256, -1, 8, table, 256);
  // 1-bit pictures of two colours: pairs either side of each other from the background, and equally near.
  const uint32_t pairs[][2] = {{0xFF0000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x808080, 0x7F7F7F},
                               {0xFFFFFF, 0xFFFFFF}, {0x000000, 0x000000}, {0x0000FF, 0xFF0000},
                               {0xC0C0C0, 0xE0E0E0}, {0x00FF00, 0xFF00FF}, {0xFF0000, 0x555555}};
  for (const auto& pair : pairs) {
    const Info info1 = MakeInfo(2, -1, 1, {Quad(pair[0]), Quad(pair[1])}, 2);
    // 0x40 is 01000000 in binary, so pixel 0 has the first colour of the pair and pixel 1 the
    // second. The other three bytes complete the 4-byte row. Only these two pixels are drawn; the
    // rest of the result shows the bitmap as it was before.
    const uint8_t bits[4] = {0x40, 0, 0, 0};
    char name[64];
    std::snprintf(name, sizeof name, "StretchDIBits 1 %06x %06x", pair[0], pair[1]);
    observe(name, [&](HDC dc) {
      StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, reinterpret_cast<const BITMAPINFO*>(&info1), DIB_RGB_COLORS,
                    SRCCOPY);
    });
    std::snprintf(name, sizeof name, "BitBlt 1 %06x %06x", pair[0], pair[1]);
    observe(name, [&](HDC dc) {
      SourceSection source(info1, bits, sizeof bits);
      BitBlt(dc, 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY);
    });
  }
  observe("StretchDIBits indexed 8", [&](HDC dc) {
    StretchDIBits(dc, 0, 0, 256, 1, 0, 0, 256, 1, pixels.data(), reinterpret_cast<const BITMAPINFO*>(&info8),
                  DIB_RGB_COLORS, SRCCOPY);
  });
}

}  // namespace

std::vector<PaletteObservation> ObservePaletteDrawing() {
  std::vector<PaletteObservation> out;
  // The order of these three calls is the order of the recorded table, so new observations change
  // it wherever they are put in.
  ObserveColorMatching(out);
  ObserveDeviceBitmaps(out);
  ObserveMonochromeBitmap(out);
  return out;
}

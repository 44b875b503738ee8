// The header observations. The picture is 4 x 2 pixels of distinct colours (two at one bit a pixel); the canvas a
// 8 x 4 top-down 32-bit DIB section filled with a colour no picture has, the picture going to (1, 1).
#include "header_observations.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dib_builder.h"
#include "qorvel32.h"
#include "support/dib_section_dc.h"

namespace {

constexpr int kWidth = 4, kHeight = 2;
constexpr int kCanvasWidth = 8, kCanvasHeight = 4;
constexpr uint32_t kCanvasFill = 0x5A5A5A;

struct Format {
  const char* name;
  int bitCount;
  DWORD compression;
  DWORD masks[3];
};

const Format kFormats[] = {
    {"1", 1, BI_RGB, {}},
    {"4", 4, BI_RGB, {}},
    {"8", 8, BI_RGB, {}},
    {"16", 16, BI_RGB, {}},
    {"24", 24, BI_RGB, {}},
    {"32", 32, BI_RGB, {}},
    {"rle8", 8, BI_RLE8, {}},
    {"rle4", 4, BI_RLE4, {}},
    {"16 565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
    {"32 888", 32, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}},
};

// The 12-byte header of the oldest DIBs (BITMAPCOREHEADER), spelt out here for the systems whose headers lack it.
struct CoreHeader {
  DWORD bcSize;
  WORD bcWidth, bcHeight, bcPlanes, bcBitCount;
};
static_assert(sizeof(CoreHeader) == 12);

uint32_t TableColor(int i) { return 0x102030u + 0x1F1305u * static_cast<uint32_t>(i); }

// The value of displayed pixel (x, y) as the format stores it.
uint32_t PixelValue(const Format& f, int x, int y) {
  const int k = y * kWidth + x;
  if (f.bitCount <= 8) return static_cast<uint32_t>(k) % (1u << f.bitCount);
  if (f.bitCount == 16)
    return static_cast<uint32_t>(((k * 4 + 1) & 31) << 11 | ((k * 7 + 2) & 63) << 5 | ((k * 5 + 3) & 31));
  return TableColor(k) & 0xFFFFFF;
}

// A picture of the format; width and height as the header says them (height < 0 top-down), the pixels those of
// the 4 x 2 picture where they fit.
DibBuilder MakePicture(const Format& f, int width, int height) {
  DibBuilder dib(width, height, f.bitCount, f.compression);
  const int rows = height < 0 ? -height : height;
  if (f.compression == BI_RLE8 || f.compression == BI_RLE4) {
    // Bottom row first: one run a pixel, an end of line a row, the end of the picture.
    std::vector<uint8_t> data;
    for (int stored = 0; stored < rows; ++stored) {
      for (int x = 0; x < width; ++x) {
        const uint8_t v = static_cast<uint8_t>(PixelValue(f, x % kWidth, (rows - 1 - stored) % kHeight));
        data.insert(data.end(), {1, static_cast<uint8_t>(f.compression == BI_RLE4 ? (v << 4 | v) : v)});
      }
      data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    dib.Data(data.data(), data.size());
  } else {
    for (int y = 0; y < rows; ++y) {
      std::vector<uint32_t> values;
      for (int x = 0; x < width; ++x) values.push_back(PixelValue(f, x % kWidth, y % kHeight));
      dib.DisplayRow(y, values);
    }
  }
  if (f.compression == BI_BITFIELDS) dib.Masks(f.masks[0], f.masks[1], f.masks[2]);
  if (f.bitCount <= 8) {
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(dib.info()) + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < (1 << f.bitCount); ++i) {
      const uint32_t c = TableColor(i);
      table[i] = RGBQUAD{static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
    }
  }
  return dib;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

class Canvas {
 public:
  Canvas() : target_(kCanvasWidth, kCanvasHeight) {
    if (!target_.bits()) return;
    auto* p = static_cast<uint32_t*>(target_.bits());
    for (int i = 0; i < kCanvasWidth * kCanvasHeight; ++i) p[i] = kCanvasFill;
  }
  HDC dc() const { return target_.dc(); }
  bool ok() const { return target_.bits() != nullptr; }
  std::string Pixels() const {
    GdiFlush();
    std::string out;
    const auto* p = static_cast<const uint32_t*>(target_.bits());
    for (int i = 0; i < kCanvasWidth * kCanvasHeight; ++i) out += Hex(p[i] & 0xFFFFFF);
    return out;
  }

 private:
  DibSectionDc target_;
};

// What a made bitmap says of itself, then the canvas after the bitmap is copied onto it at (1, 1).
std::string DescribeBitmap(HBITMAP bitmap, const Canvas& canvas) {
  if (!bitmap) return Hex(0);
  BITMAP fields{};
  const int got = GetObjectA(bitmap, sizeof fields, &fields);
  std::string out = Hex(1) + Hex(got == static_cast<int>(sizeof fields)) + Hex(static_cast<uint32_t>(fields.bmWidth)) +
                    Hex(static_cast<uint32_t>(fields.bmHeight)) + Hex(fields.bmPlanes) + Hex(fields.bmBitsPixel);
  HDC memory = CreateCompatibleDC(canvas.dc());
  HGDIOBJ kept = SelectObject(memory, bitmap);
  const BOOL copied = BitBlt(canvas.dc(), 1, 1, kWidth, kHeight, memory, 0, 0, SRCCOPY);
  if (kept) SelectObject(memory, kept);
  DeleteDC(memory);
  return out + Hex(kept != nullptr) + Hex(copied != 0) + canvas.Pixels();
}

// A picture as the calls take it: the header and its table, and the pixel rows.
struct Picture {
  const BITMAPINFO* info;
  const void* bits;
  size_t bytes;  // of uncompressed rows
  bool runLength;
};

std::string ThroughStretchDIBits(const Picture& dib, DWORD rop, int destWidth, int destHeight) {
  Canvas canvas;
  if (!canvas.ok()) return "no canvas";
  const int lines = StretchDIBits(canvas.dc(), 1, 1, destWidth, destHeight, 0, 0, kWidth, kHeight, dib.bits,
                                  dib.info, DIB_RGB_COLORS, rop);
  return Hex(static_cast<uint32_t>(lines)) + canvas.Pixels();
}

std::string ThroughDIBSection(const Picture& dib) {
  Canvas canvas;
  if (!canvas.ok()) return "no canvas";
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(canvas.dc(), dib.info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section && bits) std::memcpy(bits, dib.bits, dib.bytes);
  std::string out = Hex(bits != nullptr);
  if (section) {
    // What the section says of its own header.
    DIBSECTION fields{};
    const bool described = static_cast<size_t>(GetObjectA(section, sizeof fields, &fields)) == sizeof fields;
    out += Hex(described) + Hex(fields.dsBmih.biPlanes) + Hex(fields.dsBmih.biBitCount) +
           Hex(fields.dsBmih.biCompression);
  }
  out += DescribeBitmap(section, canvas);
  if (section) DeleteObject(section);
  return out;
}

// CreateDIBitmap for the canvas, given the picture's own header or, as a composition asks for it, a plain header
// of the picture's size with biPlanes 1 and the picture's header only as the BITMAPINFO.
std::string ThroughDIBitmap(const Picture& dib, bool plainHeader, DWORD init) {
  Canvas canvas;
  if (!canvas.ok()) return "no canvas";
  BITMAPINFOHEADER plain = dib.info->bmiHeader;
  if (plainHeader) {
    if (plain.biSize == sizeof(CoreHeader)) {
      CoreHeader core;
      std::memcpy(&core, dib.info, sizeof core);
      plain = BITMAPINFOHEADER{};
      plain.biSize = sizeof plain;
      plain.biWidth = core.bcWidth;
      plain.biHeight = core.bcHeight;
      plain.biBitCount = core.bcBitCount;
    }
    plain.biPlanes = 1;
    if (plain.biHeight < 0) plain.biHeight = -plain.biHeight;
  }
  const BITMAPINFOHEADER* header = plainHeader ? &plain : &dib.info->bmiHeader;
  HBITMAP bitmap = CreateDIBitmap(canvas.dc(), header, init, dib.bits, dib.info, DIB_RGB_COLORS);
  const std::string out = DescribeBitmap(bitmap, canvas);
  if (bitmap) DeleteObject(bitmap);
  return out;
}

void ObserveAll(std::vector<HeaderObservation>* out, const std::string& name, const Picture& dib) {
  out->push_back({"StretchDIBits " + name, ThroughStretchDIBits(dib, SRCCOPY, kWidth, kHeight)});
  out->push_back({"StretchDIBits SRCINVERT " + name, ThroughStretchDIBits(dib, SRCINVERT, kWidth, kHeight)});
  out->push_back({"StretchDIBits enlarged " + name, ThroughStretchDIBits(dib, SRCCOPY, 2 * kWidth, kHeight + 1)});
  if (!dib.runLength) out->push_back({"CreateDIBSection " + name, ThroughDIBSection(dib)});
  out->push_back({"CreateDIBitmap " + name, ThroughDIBitmap(dib, false, CBM_INIT)});
  out->push_back({"CreateDIBitmap no init " + name, ThroughDIBitmap(dib, false, 0)});
  out->push_back({"CreateDIBitmap plain header " + name, ThroughDIBitmap(dib, true, CBM_INIT)});
}

void ObserveAll(std::vector<HeaderObservation>* out, const std::string& name, const Format& f,
                const DibBuilder& dib) {
  const LONG height = dib.info()->bmiHeader.biHeight;
  const size_t bytes = static_cast<size_t>(dib.stride()) * static_cast<size_t>(height < 0 ? -height : height);
  ObserveAll(out, name, Picture{dib.info(), dib.bits(), bytes, f.compression == BI_RLE8 || f.compression == BI_RLE4});
}

// The 8-bit picture under a 12-byte CoreHeader, its table of 3-byte entries.
std::vector<uint8_t> CoreHeader8(WORD planes) {
  std::vector<uint8_t> info(sizeof(CoreHeader) + 3 * 256);
  CoreHeader core{};
  core.bcSize = sizeof core;
  core.bcWidth = kWidth;
  core.bcHeight = kHeight;
  core.bcPlanes = planes;
  core.bcBitCount = 8;
  std::memcpy(info.data(), &core, sizeof core);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = TableColor(i);
    for (int b = 0; b < 3; ++b) info[sizeof core + 3 * i + b] = static_cast<uint8_t>(c >> (8 * b));
  }
  return info;
}

}  // namespace

std::vector<HeaderObservation> ObserveHeaderFields() {
  std::vector<HeaderObservation> out;
  for (const Format& f : kFormats) {
    for (int planes : {0, 1, 2, 65535}) {
      DibBuilder dib = MakePicture(f, kWidth, kHeight);
      dib.info()->bmiHeader.biPlanes = static_cast<WORD>(planes);
      ObserveAll(&out, std::string(f.name) + " planes " + std::to_string(planes), f, dib);
    }
  }
  // No width or no height, stored either way.
  const struct {
    int width, height;
  } empties[] = {{0, kHeight}, {0, -kHeight}, {kWidth, 0}, {0, 0}};
  for (const Format& f : kFormats) {
    if (f.compression == BI_BITFIELDS) continue;
    for (const auto& e : empties) {
      if (e.height < 0 && (f.compression == BI_RLE8 || f.compression == BI_RLE4)) continue;
      DibBuilder dib = MakePicture(f, e.width, e.height);
      ObserveAll(&out, std::string(f.name) + " size " + std::to_string(e.width) + "x" + std::to_string(e.height), f,
                 dib);
    }
  }
  // Bit-field masks with a channel of no bits, and none at all.
  const Format fields[] = {
      {"16 0 7E0 1F", 16, BI_BITFIELDS, {0, 0x07E0, 0x001F}},
      {"16 F800 0 1F", 16, BI_BITFIELDS, {0xF800, 0, 0x001F}},
      {"16 F800 7E0 0", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0}},
      {"16 0 0 0", 16, BI_BITFIELDS, {0, 0, 0}},
      {"32 0 FF00 FF", 32, BI_BITFIELDS, {0, 0xFF00, 0xFF}},
      {"32 FF0000 0 FF", 32, BI_BITFIELDS, {0xFF0000, 0, 0xFF}},
      {"32 FF0000 FF00 0", 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0}},
      {"32 0 0 0", 32, BI_BITFIELDS, {0, 0, 0}},
  };
  for (const Format& f : fields) ObserveAll(&out, std::string(f.name) + " masks", f, MakePicture(f, kWidth, kHeight));
  // Which biPlanes CreateDIBSection takes at each depth, and the bmPlanes of what it made (0 where refused).
  for (const Format& f : kFormats) {
    if (f.compression == BI_RLE8 || f.compression == BI_RLE4) continue;
    std::string values;
    for (int planes : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 255, 256, 4096, 32768, 65535}) {
      DibBuilder dib = MakePicture(f, kWidth, kHeight);
      dib.info()->bmiHeader.biPlanes = static_cast<WORD>(planes);
      void* bits = nullptr;
      HBITMAP section = CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
      BITMAP fields{};
      if (section) GetObjectA(section, sizeof fields, &fields);
      values += Hex(section ? fields.bmPlanes : 0);
      if (section) DeleteObject(section);
    }
    out.push_back({std::string("CreateDIBSection planes sweep ") + f.name, values});
  }
  // The 12-byte header's bcPlanes.
  const DibBuilder rows = MakePicture(kFormats[2], kWidth, kHeight);
  for (int planes : {0, 1, 2}) {
    const std::vector<uint8_t> info = CoreHeader8(static_cast<WORD>(planes));
    ObserveAll(&out, "8 core header planes " + std::to_string(planes),
               Picture{reinterpret_cast<const BITMAPINFO*>(info.data()), rows.bits(),
                       static_cast<size_t>(rows.stride()) * kHeight, false});
  }
  return out;
}

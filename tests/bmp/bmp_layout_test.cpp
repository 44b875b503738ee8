// BMP pictures in every layout today's tools write (tests/bmp/layouts), drawn and measured by every export that
// takes them, against what ImageMagick reads from the same files (expected.txt, where Wine's LoadImageA is
// compared too).
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/canvas.h"
#include "support/files.h"
#include "support/live_counts.h"

#ifndef _WIN32
#include "qorvel_diagnostics.h"
#include "support/gdi_trace.h"
#endif

namespace {

// No fixture holds this colour, so an untouched pixel cannot pass for a drawn one.
constexpr COLORREF kPaper = RGB(0xFE, 0x01, 0xFD);
constexpr COLORREF kClear = 0xFF000000u;  // in an expectation: the picture leaves the pixel alone

constexpr int kAllRows = -1;
constexpr int kRefused = -2;

struct Fixture {
  const char* name;
  UINT resourceId;  // in layouts-pe32.dll and layouts-pe64.dll; 0 for files whose rows lie past a gap
  // Stored rows that QBMP_DrawMemFile draws, where its bfSize ends inside the rows; kRefused where bfSize is too
  // small for any picture.
  int memoryRows = kAllRows;
};

const Fixture kFixtures[] = {
    {"im-info40-24", 1},         {"im-v5-24", 2},            {"im-v5-8", 3},
    {"im-v5-4", 4},              {"im-v4-1", 5},             {"im-v5-565", 6},
    {"im-v5-32", 7},             {"im-core-24", 8},          {"im-core-8", 9},
    {"im-core-4", 10},           {"im-core-1", 11},          {"hand-info40-565", 12},
    {"hand-info40-565-table", 13}, {"hand-info52-24", 14},   {"hand-info56-24", 15},
    {"hand-info64-24", 16},      {"hand-info108-24", 17},    {"hand-gap-24", 0},
    {"hand-gap-8", 0},           {"hand-gap-core-24", 0},    {"hand-gap-core-8", 0},
    {"hand-far-24", 0},          {"im-v5-rle8", 18},
    {"hand-info40-565-clrused3", 0}, {"hand-info40-444-clrused3", 0}, {"hand-info40-32-clrused3", 0},
    {"hand-no-table-8", 0},      {"hand-no-table-8-small", 0},
    {"hand-bfsize-headers-24", 0, kRefused}, {"hand-bfsize-v5-short-24", 0, 2},
};

const char* const kModules[] = {"layouts-pe32.dll", "layouts-pe64.dll"};

// A picture as ImageMagick reads it: displayed rows, top row first.
struct Expected {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

std::map<std::string, Expected> ReadExpected() {
  std::map<std::string, Expected> all;
  std::ifstream in("layouts/expected.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream head(line.substr(0, colon)), fields(line.substr(colon + 1));
    std::string file, size;
    head >> file >> size;  // then how LoadImageA compares
    Expected e;
    if (std::sscanf(size.c_str(), "%dx%d", &e.width, &e.height) != 2) continue;
    std::string hex;
    while (fields >> hex) {
      const unsigned long rgb = std::stoul(hex, nullptr, 16);
      e.pixels.push_back(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
    }
    all[file.substr(0, file.size() - 4)] = e;
  }
  return all;
}

const std::map<std::string, Expected>& AllExpected() {
  static const std::map<std::string, Expected> all = ReadExpected();
  return all;
}

std::string PathOf(const Fixture& f) { return std::string("layouts/") + f.name + ".bmp"; }

// The canvas must show `shown` (w x h, kClear for pixels left alone) at (left, top) and kPaper everywhere else.
void ExpectShows(const Canvas& canvas, int left, int top, int w, int h, const std::vector<COLORREF>& shown) {
  int wrong = 0;
  std::string first, map;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const bool inside = x >= left && x < left + w && y >= top && y < top + h;
      COLORREF want = inside ? shown[static_cast<size_t>(y - top) * w + (x - left)] : kPaper;
      if (want == kClear) want = kPaper;
      const COLORREF got = canvas.Pixel(x, y);
      map += got == want ? (inside ? 'o' : '.') : 'X';
      if (got != want && wrong++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + ColorName(got) + ", expected " +
                ColorName(want);
      }
    }
    map += '\n';
  }
  EXPECT_EQ(wrong, 0) << "first: " << first << "\n" << map;
}

// The part of a picture that the cell (columns, column) of one row shows: the columns [column x w / columns, ...).
std::vector<COLORREF> CellOf(const Expected& e, int columns, int column) {
  const int w = e.width / columns;
  std::vector<COLORREF> cell;
  for (int y = 0; y < e.height; ++y) {
    for (int x = 0; x < w; ++x) cell.push_back(e.At(column * w + x, y));
  }
  return cell;
}

// The picture as drawn from its bottom `rows` stored rows alone: the rows above them left alone.
Expected BottomRows(const Expected& e, int rows) {
  Expected shown = e;
  for (int y = 0; y < e.height - rows; ++y) {
    for (int x = 0; x < e.width; ++x) shown.pixels[static_cast<size_t>(y) * e.width + x] = kClear;
  }
  return shown;
}

class LayoutModules : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* path : kModules) {
      HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
      ASSERT_NE(module, nullptr) << path;
      modules_.push_back(module);
    }
  }
  void TearDown() override {
    for (HMODULE module : modules_) FreeLibrary(module);
  }
  std::vector<HMODULE> modules_;
};

// Every fixture by every road, whole and as its right-hand cell of two, and measured alike.
TEST_F(LayoutModules, EveryRoadDrawsWhatImageMagickReads) {
  ASSERT_EQ(AllExpected().size(), sizeof kFixtures / sizeof kFixtures[0]) << "layouts/expected.txt";
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Expected& e = AllExpected().at(f.name);
    const std::string path = PathOf(f);
    const std::vector<uint8_t> image = ReadWholeFile(path);
    ASSERT_FALSE(image.empty()) << path;
    using Draw = std::function<int(HDC, int, int, int, int)>;  // (hdc, x, y, columns, column)
    const auto byFile = [&](decltype(&QBMP_DrawFile) draw) {
      return Draw([&path, draw](HDC dc, int x, int y, int n, int c) {
        return draw(dc, path.c_str(), x, y, n, c, 1, 0);
      });
    };
    std::vector<std::pair<std::string, Draw>> roads = {
        {"QBMP_DrawFile", byFile(QBMP_DrawFile)},
        {"QBMP_DrawFile32", byFile(QBMP_DrawFile32)},
        {"QDIB_DrawFile", byFile(QDIB_DrawFile)},
        {"QBMP_DrawMemFile",
         [&](HDC dc, int x, int y, int n, int c) { return QBMP_DrawMemFile(dc, image.data(), x, y, n, c, 1, 0); }},
    };
    if (f.resourceId != 0) {
      for (size_t m = 0; m < modules_.size(); ++m) {
        HMODULE module = modules_[m];
        roads.push_back({std::string("QDIB_Draw ") + kModules[m], [=](HDC dc, int x, int y, int n, int c) {
                           return QDIB_Draw(dc, module, f.resourceId, x, y, n, c, 1, 0);
                         }});
      }
    }
    for (const auto& [road, draw] : roads) {
      SCOPED_TRACE(road);
      // A picture ImageMagick refuses has no pixels: every road refuses it too.
      const bool memory = road == "QBMP_DrawMemFile";
      const int rows = memory ? f.memoryRows : kAllRows;
      const int result = e.pixels.empty() || rows == kRefused ? 0 : 1;
      const Expected shown = rows >= 0 ? BottomRows(e, rows) : result == 0 ? Expected{e.width, e.height, {}} : e;
      Canvas whole(e.width + 2, e.height + 2, kPaper);
      EXPECT_EQ(draw(whole.dc(), 1, 1, 1, 0), result);
      ExpectShows(whole, 1, 1, result ? e.width : 0, result ? e.height : 0, shown.pixels);
      Canvas right(e.width, e.height + 1, kPaper);
      EXPECT_EQ(draw(right.dc(), 0, 1, 2, 1), result);
      if (result) {
        ExpectShows(right, 0, 1, e.width / 2, e.height, CellOf(shown, 2, 1));
      } else {
        ExpectShows(right, 0, 0, 0, 0, {});
      }
    }
    int w = 0, h = 0;
    EXPECT_EQ(QBMP_GetFileInfo(path.c_str(), &w, &h), 1);
    EXPECT_EQ(w * 1000 + h, e.width * 1000 + e.height) << "QBMP_GetFileInfo";
    w = h = 0;
    EXPECT_EQ(QDIB_GetFileInfo(path.c_str(), &w, &h), 1);
    EXPECT_EQ(w * 1000 + h, e.width * 1000 + e.height) << "QDIB_GetFileInfo";
    w = h = 0;
    EXPECT_EQ(QBMP_GetMemFileInfo(image.data(), &w, &h), f.memoryRows == kRefused ? 0 : 1);
    if (f.memoryRows != kRefused) {
      EXPECT_EQ(w * 1000 + h, e.width * 1000 + e.height) << "QBMP_GetMemFileInfo";
    }
    if (f.resourceId != 0) {
      for (HMODULE module : modules_) {
        HPALETTE palette = nullptr;
        w = h = 0;
        EXPECT_EQ(QDIB_GetInfo(module, f.resourceId, &w, &h, &palette), 1);
        EXPECT_EQ(w * 1000 + h, e.width * 1000 + e.height) << "QDIB_GetInfo";
        if (palette != nullptr) DeleteObject(palette);
      }
    }
  }
}

// The palette index of displayed pixel (x, y) of a bottom-up indexed fixture without a gap, read from its rows.
int IndexAt(const std::vector<uint8_t>& file, int bits, int width, int height, int x, int y) {
  const uint32_t offBits = file[10] | file[11] << 8 | file[12] << 16 | static_cast<uint32_t>(file[13]) << 24;
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const uint8_t byte = file[offBits + stride * (height - 1 - y) + x * bits / 8];
  const int shift = 8 - bits - (x * bits) % 8;
  return byte >> shift & ((1 << bits) - 1);
}

struct Indexed {
  const char* name;
  int bits;
};
const Indexed kIndexed[] = {{"im-v5-8", 8}, {"im-v5-4", 4}, {"im-v4-1", 1}, {"im-core-8", 8}, {"im-core-4", 4},
                            {"im-core-1", 1}};

const Fixture& FixtureNamed(const char* name) {
  for (const Fixture& f : kFixtures) {
    if (std::string(f.name) == name) return f;
  }
  throw std::runtime_error(name);
}

// The whole first byte of the rows is the transparent index; in 4- and 1-bit pictures it holds several pixels,
// so it names an entry only when it is below the table's size. Then its pixels leave the canvas alone; otherwise
// the picture is drawn opaque.
TEST_F(LayoutModules, TransparentCellsFindTheTableBehindEveryHeader) {
  for (const Indexed& picture : kIndexed) {
    SCOPED_TRACE(picture.name);
    const Fixture& f = FixtureNamed(picture.name);
    const Expected& e = AllExpected().at(f.name);
    const std::vector<uint8_t> file = ReadWholeFile(PathOf(f));
    const uint32_t offBits = file[10] | file[11] << 8 | file[12] << 16 | static_cast<uint32_t>(file[13]) << 24;
    const int transparent = file[offBits];
    std::vector<COLORREF> shown = e.pixels;
    for (int y = 0; y < e.height; ++y) {
      for (int x = 0; x < e.width; ++x) {
        if (transparent < (1 << picture.bits) && IndexAt(file, picture.bits, e.width, e.height, x, y) == transparent)
          shown[static_cast<size_t>(y) * e.width + x] = kClear;
      }
    }
    for (HMODULE module : modules_) {
      Canvas canvas(e.width + 2, e.height + 2, kPaper);
      EXPECT_EQ(QDIB_DrawTransparent(canvas.dc(), module, f.resourceId, 1, 1, 1, 0, 1, 0), 1);
      ExpectShows(canvas, 1, 1, e.width, e.height, shown);
    }
  }
}

// A first byte equal to the number of table entries names none: the cell is drawn opaque, in one pass, as
// QDIB_Draw draws it, and nothing is written past the copy of the table (the sanitizers watch that write).
TEST_F(LayoutModules, FirstByteEqualToTheColourCountDrawsOpaque) {
  for (UINT id : {19u, 20u, 21u}) {  // 8 bits and 4 entries, 4 bits and 16, 1 bit and 2 (layouts.rc)
    SCOPED_TRACE(id);
    for (HMODULE module : modules_) {
      Canvas transparent(10, 5, kPaper), opaque(10, 5, kPaper);
#ifdef _WIN32
      EXPECT_EQ(QDIB_DrawTransparent(transparent.dc(), module, id, 1, 1, 1, 0, 1, 0), 1);
#else
      const auto drawn = OnlyOperation(TraceOf([&] {
        EXPECT_EQ(QDIB_DrawTransparent(transparent.dc(), module, id, 1, 1, 1, 0, 1, 0), 1);
      }), "StretchDIBits");
      ASSERT_EQ(drawn.size(), 1u) << "one pass";
      EXPECT_EQ(drawn[0].arguments[12], int64_t{SRCCOPY});
#endif
      EXPECT_EQ(QDIB_Draw(opaque.dc(), module, id, 1, 1, 1, 0, 1, 0), 1);
      ExpectSameCanvas(opaque, transparent, "the transparent drawing");
    }
  }
}

// Tiles of pictures with long and short headers: row k of tiles starts 20 k columns into the picture.
TEST_F(LayoutModules, PatternsTileEveryHeader) {
  for (const char* name : {"im-v5-24", "im-core-24", "im-core-8", "hand-info40-565"}) {
    SCOPED_TRACE(name);
    const Fixture& f = FixtureNamed(name);
    const Expected& e = AllExpected().at(name);
    const int w = 3 * e.width, h = 2 * e.height;
    std::vector<COLORREF> shown;
    for (int y = 0; y < h; ++y) {
      const int shift = 20 * (y / e.height) % e.width;
      for (int x = 0; x < w; ++x) shown.push_back(e.At((x + shift) % e.width, y % e.height));
    }
    for (HMODULE module : modules_) {
      Canvas canvas(w, h, kPaper);
      const RECT rect{0, 0, w, h};
      EXPECT_EQ(QDIB_DrawPattern(canvas.dc(), &rect, module, f.resourceId), 1);
      ExpectShows(canvas, 0, 0, w, h, shown);
    }
  }
}

// A base and an overlay of different header forms: the overlay at (2, 1) of the base, the base-sized result at
// (0, 0) of the target.
TEST_F(LayoutModules, MergesComposeEveryHeader) {
  const std::pair<const char*, const char*> pairs[] = {
      {"im-v5-24", "im-core-8"}, {"im-core-24", "im-v5-8"}, {"hand-info52-24", "hand-info40-565"},
      {"im-core-4", "im-v4-1"}};
  for (const auto& [baseName, overlayName] : pairs) {
    SCOPED_TRACE(std::string(baseName) + " + " + overlayName);
    const Expected& base = AllExpected().at(baseName);
    const Expected& overlay = AllExpected().at(overlayName);
    std::vector<COLORREF> shown = base.pixels;
    for (int y = 1; y < base.height && y - 1 < overlay.height; ++y) {
      for (int x = 2; x < base.width && x - 2 < overlay.width; ++x)
        shown[static_cast<size_t>(y) * base.width + x] = overlay.At(x - 2, y - 1);
    }
    for (HMODULE module : modules_) {
      Canvas canvas(base.width + 1, base.height + 1, kPaper);
      EXPECT_EQ(QDIB_MergeDraw(canvas.dc(), module, FixtureNamed(baseName).resourceId, 0, 0,
                               FixtureNamed(overlayName).resourceId, 2, 1, nullptr),
                1);
      ExpectShows(canvas, 0, 0, base.width, base.height, shown);
    }
  }
}

// A biSize that is none of the header forms is refused before anything reads behind it. Under GDI a header of
// 0x01000000 bytes would send StretchDIBits 16 MiB past the image for its colour table.
TEST(BmpLayoutTest, HeaderOfNoKnownFormIsRefused) {
  std::vector<uint8_t> image = ReadWholeFile("layouts/im-v5-8.bmp");
  ASSERT_FALSE(image.empty());
  for (uint32_t size : {0u, 11u, 13u, 39u, 41u, 44u, 100u, 125u, 0x01000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(size);
    for (int i = 0; i < 4; ++i) image[14 + i] = static_cast<uint8_t>(size >> (8 * i));
    Canvas canvas(9, 5, kPaper);
    const LiveCounts before = TakeLiveCounts();
    int w = -7, h = -7;
    EXPECT_EQ(QBMP_DrawMemFile(canvas.dc(), image.data(), 1, 1, 1, 0, 1, 0), 0);
    EXPECT_EQ(QBMP_GetMemFileInfo(image.data(), &w, &h), 0);
    const TempFile file("unknown-header.bmp", image);
    EXPECT_EQ(QBMP_DrawFile(canvas.dc(), file.path(), 1, 1, 1, 0, 1, 0), 0);
    EXPECT_EQ(QBMP_DrawFile32(canvas.dc(), file.path(), 1, 1, 1, 0, 1, 0), 0);
    EXPECT_EQ(QBMP_GetFileInfo(file.path(), &w, &h), 0);
    EXPECT_EQ(w * 1000 + h, -7007);
    ExpectShows(canvas, 0, 0, 0, 0, {});
    ExpectSameLiveCounts(before);
  }
}

// GDI takes the 12-byte header in every call that reads a DIB: CreateDIBSection (its 3-byte colour entries),
// CreateDIBitmap (as the size header too) and StretchDIBits, at every depth it knows, 16 and 32 bits included.
TEST(BmpLayoutTest, CoreHeaderInEveryDibCall) {
  // 2 x 2 at 1 bit: the table (0x302010, 0x605040), rows 0x40 (pixel 0 of row 0 is index 0, pixel 1 index 1)
  // and 0x80 (index 1, 0).
  const uint8_t core[12 + 6 + 8] = {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 1, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60,
                                    0x40, 0, 0, 0, 0x80, 0, 0, 0};
  const auto* info = reinterpret_cast<const BITMAPINFO*>(core);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  const COLORREF a = RGB(0x30, 0x20, 0x10), b = RGB(0x60, 0x50, 0x40);
  static_cast<uint8_t*>(bits)[0] = 0x40;  // stored row 0, the bottom one: a, b
  Canvas copied(2, 2, kPaper);
  HDC memory = CreateCompatibleDC(copied.dc());
  HGDIOBJ kept = SelectObject(memory, section);
  BitBlt(copied.dc(), 0, 0, 2, 2, memory, 0, 0, SRCCOPY);
  SelectObject(memory, kept);
  DeleteObject(section);
  DeleteDC(memory);
  ExpectShows(copied, 0, 0, 2, 2, {a, a, a, b});

  Canvas canvas(2, 2, kPaper);
  HBITMAP made = CreateDIBitmap(canvas.dc(), reinterpret_cast<const BITMAPINFOHEADER*>(core), CBM_INIT, core + 18,
                                info, DIB_RGB_COLORS);
  ASSERT_NE(made, nullptr);
  BITMAP shape{};
  ASSERT_NE(GetObjectA(made, sizeof shape, &shape), 0);
  EXPECT_EQ(shape.bmWidth * 1000 + shape.bmHeight, 2002);
  HDC from = CreateCompatibleDC(canvas.dc());
  kept = SelectObject(from, made);
  BitBlt(canvas.dc(), 0, 0, 2, 2, from, 0, 0, SRCCOPY);
  SelectObject(from, kept);
  DeleteObject(made);
  DeleteDC(from);
  ExpectShows(canvas, 0, 0, 2, 2, {b, a, a, b});

  // 16 bits (5-5-5) and 32 bits, no table: one pixel each.
  const uint8_t core16[12 + 4] = {12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 16, 0, 0x1F, 0x7C, 0, 0};  // 0x7C1F: red, blue
  const uint8_t core32[12 + 4] = {12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 32, 0, 0x11, 0x22, 0x33, 0};
  Canvas pixels(2, 1, kPaper);
  EXPECT_EQ(StretchDIBits(pixels.dc(), 0, 0, 1, 1, 0, 0, 1, 1, core16 + 12, reinterpret_cast<const BITMAPINFO*>(core16),
                          DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(StretchDIBits(pixels.dc(), 1, 0, 1, 1, 0, 0, 1, 1, core32 + 12, reinterpret_cast<const BITMAPINFO*>(core32),
                          DIB_RGB_COLORS, SRCCOPY), 1);
  ExpectShows(pixels, 0, 0, 2, 1, {RGB(0xFF, 0, 0xFF), RGB(0x33, 0x22, 0x11)});
}

#ifndef _WIN32

// On a screen of 256 colours the palette holds the table where GDI finds it: behind a long header, behind the
// masks, or in 3-byte entries behind a 12-byte header. Each pixel's index names its colour.
TEST_F(LayoutModules, PaletteIsTheTableBehindEveryHeader) {
  QdiagSetScreen(1024, 768, 8);
  for (const Indexed& picture : kIndexed) {
    SCOPED_TRACE(picture.name);
    const Fixture& f = FixtureNamed(picture.name);
    const Expected& e = AllExpected().at(f.name);
    const std::vector<uint8_t> file = ReadWholeFile(PathOf(f));
    HPALETTE palette = nullptr;
    int w = 0, h = 0;
    ASSERT_EQ(QDIB_GetInfo(modules_[0], f.resourceId, &w, &h, &palette), 1);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY entries[256] = {};
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, entries), 1u << picture.bits);
    for (int y = 0; y < e.height; ++y) {
      for (int x = 0; x < e.width; ++x) {
        const PALETTEENTRY& entry = entries[IndexAt(file, picture.bits, e.width, e.height, x, y)];
        EXPECT_EQ(RGB(entry.peRed, entry.peGreen, entry.peBlue), e.At(x, y)) << x << ", " << y;
      }
    }
    DeleteObject(palette);
  }
  QdiagSetScreen(1024, 768, 32);
}

#endif

}  // namespace

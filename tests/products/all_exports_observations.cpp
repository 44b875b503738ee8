// The all-exports observations. Each drawing starts from a fresh target whose pixels all differ from their
// neighbours, so that what an export leaves alone (transparent cells, skipped run-length pixels, clipped parts)
// shows as well as what it draws. The indexed targets' tables have duplicate entries and colours none of the
// pictures hold, so that the choice of entry on every road counts.
#include "all_exports_observations.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "qorvel32.h"
#include "support/dib_section_dc.h"

namespace {

// Calls the drawing and info exports over a fixed set of pictures and turns each call into name
// and value pairs. ObserveAllExports loads the picture module and hands it to an Observer, which
// goes through the exports by resource id first, then by file and memory image. Draw makes a new
// Target per depth, lets the export draw on its DC and digests the pixels, while Note stores an
// info export's answers. Both append to one list that the test compares index by index, so adding,
// removing or moving a call means recording the table again.
constexpr int kWidth = 40, kHeight = 30;

// Same layout as BITMAPINFO, but with room for a full 256-entry table where that type declares a
// single entry.
struct Info {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// The pictures in resource order (all_exports.rc), each also a file all-exports/NAME.bmp.
const char* const kPictures[] = {"p1",  "p4",  "p8",     "p16",    "p16m",   "p24",   "p32",   "p32m",  "r8",
                                 "r4",  "t8",  "t24",    "sheet8", "sheet4", "sheet1", "tile8", "tile24"};
constexpr int kPictureCount = sizeof kPictures / sizeof kPictures[0];
// Ids count from 1 in the order of kPictures: "p1" is 1, "t8" is 11, "sheet8" is 13. An unknown
// name gives 0.
UINT IdOf(const char* name) {
  for (int i = 0; i < kPictureCount; ++i)
    if (std::strcmp(kPictures[i], name) == 0) return static_cast<UINT>(i + 1);
  return 0;
}
const char* const kGifs[] = {"im_colors_128.gif", "im_flat_interlaced.gif", "gb_local_interlaced.gif",
                             "im_offset.gif"};

std::string PicturePath(const char* name) { return std::string("all-exports/") + name + ".bmp"; }

const BITMAPINFO* AsBitmapInfo(const Info& info) { return reinterpret_cast<const BITMAPINFO*>(&info); }

// The target's header: top-down, and for indexed targets a table with duplicate entries and the stock grey.
Info TargetInfo(int bitCount) {
  Info info;
  std::memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = kWidth;
  info.header.biHeight = -kHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitCount);
  if (bitCount <= 8) {
    // The fixed seed and the wrapping 32-bit arithmetic give the same table on every run and
    // system, which the recorded digests depend on.
    uint32_t state = 2024;
    for (RGBQUAD& q : info.colors) {
      state = state * 1103515245u + 12345u;
      q = RGBQUAD{static_cast<BYTE>(state >> 8), static_cast<BYTE>(state >> 16), static_cast<BYTE>(state >> 24), 0};
    }
    // These overrides must follow the loop, which would overwrite them. A 4-bit target uses just
    // the first 16 entries, so of the duplicates it sees 9 and 4 but not 200 and 100.
    info.colors[9] = info.colors[4];
    info.colors[200] = info.colors[100];
    info.colors[0] = RGBQUAD{0, 0, 0, 0};
    info.colors[255] = RGBQUAD{255, 255, 255, 0};
    info.colors[17] = RGBQUAD{192, 192, 192, 0};  // the light grey of the stock brush
  }
  return info;
}

// A top-down DIB section of 32, 8, 4 or 1 bits in a memory DC of its own, with a background of distinct pixels.
class Target {
 public:
  // The header is a temporary that lives only until section_ is constructed, so the section has to
  // be made from it there and then.
  explicit Target(int bitCount) : bitCount_(bitCount), section_(AsBitmapInfo(TargetInfo(bitCount))) {
    bits_ = static_cast<uint8_t*>(section_.bits());
    if (!bits_) return;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (bitCount <= 8) {
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 gets shift 4 and x = 1
          // gets shift 0.
          const int perByte = 8 / bitCount, shift = 8 - bitCount * (x % perByte + 1);
          // The mask keeps the index within the table. At 1 bit this leaves the parity of x + y, a
          // checkerboard.
          const int value = ((x * 3 + y * 7) & 255) & ((1 << bitCount) - 1);
          uint8_t& byte = bits_[y * Stride() + x / perByte];
          // Pixels that share a byte are combined by OR, which relies on the section's memory
          // starting out as zeros.
          byte = static_cast<uint8_t>(byte | (value << shift));
        } else {
          // Column and row have a byte each (at most 234 and 232), so no two pixels are equal: (2,
          // 1) gives 0x0C080C.
          const uint32_t pixel = (uint32_t(x * 6) << 16) | (uint32_t(y * 8) << 8) | uint32_t(((x ^ y) * 4) & 255);
          std::memcpy(bits_ + y * Stride() + 4 * x, &pixel, 4);
        }
      }
    }
  }
  HDC dc() const { return section_.dc(); }
  // Rows are padded to whole 32-bit units: 160, 40, 20 and 8 bytes for 32, 8, 4 and 1 bits.
  int Stride() const { return (kWidth * bitCount_ + 31) / 32 * 4; }

  // A 64-bit FNV-1a digest of the pixels (the unused top byte of 32-bit pixels left out).
  std::string Digest() const {
    if (!bits_) return "no target";
    // GDI may batch drawing calls, so they must be finished before the pixels are read straight
    // from memory.
    GdiFlush();
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < kHeight; ++y) {
      for (int i = 0; i < Stride(); ++i) {
        if (bitCount_ == 32 && i % 4 == 3) continue;
        // Row padding is no pixel data and stays out of the digest: a 1-bit row has 5 bytes of
        // pixels in a stride of 8.
        if (bitCount_ <= 8 && i >= (kWidth * bitCount_ + 7) / 8) continue;
        hash = (hash ^ bits_[y * Stride() + i]) * 1099511628211ull;
      }
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
  }

 private:
  int bitCount_;
  DibSectionDc section_;
  uint8_t* bits_;  // the section's pixels, null when it could not be made
};

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
  }
  return bytes;
}

// Callers preset width and height to -1, so "w=-1 h=-1" tells that the export left them alone.
std::string Sizes(int result, int width, int height) {
  char text[64];
  std::snprintf(text, sizeof text, "r=%d w=%d h=%d", result, width, height);
  return text;
}

// Owns the palette passed to the merges and the list of observations; the module belongs to the
// caller and must outlive the observer. Copying is disabled because two destructors would delete
// the same palette.
class Observer {
 public:
  explicit Observer(HMODULE module) : module_(module) {
    // A LOGPALETTE of 16 entries: the header's one entry and 15 more after it.
    std::vector<uint8_t> logical(sizeof(LOGPALETTE) + 15 * sizeof(PALETTEENTRY));
    LOGPALETTE* header = reinterpret_cast<LOGPALETTE*>(logical.data());
    header->palVersion = 0x300;
    header->palNumEntries = 16;
    PALETTEENTRY* entries = reinterpret_cast<PALETTEENTRY*>(logical.data() + offsetof(LOGPALETTE, palPalEntry));
    for (int i = 0; i < 16; ++i)
      entries[i] =
          PALETTEENTRY{static_cast<BYTE>(i * 16), static_cast<BYTE>(255 - i * 8), static_cast<BYTE>(i * 40), 0};
    palette_ = CreatePalette(header);
  }
  ~Observer() { DeleteObject(palette_); }
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;

  // One drawing onto a fresh target of each depth.
  void Draw(const std::string& name, const std::function<int(HDC)>& draw) {
    // One call adds four observations, in this order of depths. The target is made inside the
    // loop, so no drawing sees what another left behind.
    for (int bits : {32, 8, 4, 1}) {
      Target target(bits);
      const int result = draw(target.dc());
      out_.push_back({name + " onto " + std::to_string(bits), "r=" + std::to_string(result) + " " + target.Digest()});
    }
  }
  void Note(const std::string& name, const std::string& value) { out_.push_back({name, value}); }

  void ResourceExports() {
    // A local copy lets the lambdas below capture the module by value without capturing this.
    HMODULE m = module_;
    for (int i = 0; i < kPictureCount; ++i) {
      const UINT id = static_cast<UINT>(i + 1);
      Draw(std::string("QDIB_Draw ") + kPictures[i], [=](HDC dc) { return QDIB_Draw(dc, m, id, 3, 2, 1, 0, 1, 0); });
    }
    // After the position come columns, column, rows and row, so 4, 2, 2, 1 picks the third cell of
    // the second row.
    Draw("QDIB_Draw sheet8 cell 2,1 of 4x2",
         [=](HDC dc) { return QDIB_Draw(dc, m, IdOf("sheet8"), 5, 4, 4, 2, 2, 1); });
    Draw("QDIB_Draw t8 cell 1,0 of 2x2", [=](HDC dc) { return QDIB_Draw(dc, m, IdOf("t8"), -2, 20, 2, 1, 2, 0); });
    Draw("QDIB_Draw missing", [=](HDC dc) { return QDIB_Draw(dc, m, 999, 0, 0, 1, 0, 1, 0); });

    for (const char* name : {"sheet8", "sheet4", "sheet1", "p8", "p4", "p1", "t8", "r8", "p24"}) {
      const UINT id = IdOf(name);
      Draw(std::string("QDIB_DrawTransparent ") + name,
           [=](HDC dc) { return QDIB_DrawTransparent(dc, m, id, 4, 3, 1, 0, 1, 0); });
    }
    // Goes through the 4 x 2 grid row by row: cell 6 is column 2, row 1.
    for (int cell = 0; cell < 8; ++cell) {
      Draw("QDIB_DrawTransparent sheet8 cell " + std::to_string(cell),
           [=](HDC dc) { return QDIB_DrawTransparent(dc, m, IdOf("sheet8"), 1, 2, 4, cell % 4, 2, cell / 4); });
    }
    Draw("QDIB_DrawTransparent t8 bottom cell",
         [=](HDC dc) { return QDIB_DrawTransparent(dc, m, IdOf("t8"), 6, 6, 1, 0, 2, 1); });

    // One rectangle inside the target, one reaching past its left, top and bottom edges, and one
    // of a single pixel away from the origin.
    const RECT rects[] = {{2, 1, 38, 29}, {-5, -3, 17, 40}, {10, 10, 11, 11}};
    for (const char* name : {"tile8", "tile24", "p1", "r4", "missing"}) {
      const UINT id = std::strcmp(name, "missing") == 0 ? 999 : IdOf(name);
      for (size_t r = 0; r < sizeof rects / sizeof rects[0]; ++r) {
        const RECT rect = rects[r];
        Draw(std::string("QDIB_DrawPattern ") + name + " rect " + std::to_string(r),
             [=](HDC dc) { return QDIB_DrawPattern(dc, &rect, m, id); });
      }
    }

    const char* const merged[] = {"p1", "p4", "p8", "p16", "p16m", "p24", "p32", "p32m", "r8", "r4", "t8", "t24"};
    // 12 bases by 12 overlays, each without and with the palette, make 288 merges and 1152
    // observations.
    for (const char* base : merged) {
      for (const char* overlay : merged) {
        for (bool withPalette : {false, true}) {
          HPALETTE palette = withPalette ? palette_ : nullptr;
          const UINT baseId = IdOf(base), overlayId = IdOf(overlay);
          Draw(std::string("QDIB_MergeDraw ") + base + " + " + overlay + (withPalette ? " with palette" : ""),
               [=](HDC dc) { return QDIB_MergeDraw(dc, m, baseId, 0, 0, overlayId, 4, 3, palette); });
        }
      }
    }
    Draw("QDIB_MergeDraw p8 + p24 partly outside, unused arguments set", [=, this](HDC dc) {
      return QDIB_MergeDraw(dc, m, IdOf("p8"), 123, -77, IdOf("p24"), -5, 6, palette_);
    });
    Draw("QDIB_MergeDraw p4 + p8 larger than the base",
         [=](HDC dc) { return QDIB_MergeDraw(dc, m, IdOf("p4"), 0, 0, IdOf("p8"), -2, -1, nullptr); });
    Draw("QDIB_MergeDraw p8 + missing overlay",
         [=, this](HDC dc) { return QDIB_MergeDraw(dc, m, IdOf("p8"), 0, 0, 999, 0, 0, palette_); });
    Draw("QDIB_MergeDraw missing base", [=](HDC dc) { return QDIB_MergeDraw(dc, m, 999, 0, 0, 1, 0, 0, nullptr); });

    for (int i = 0; i < kPictureCount; ++i) {
      int width = -1, height = -1;
      // A non-null marker that is no real handle: " palette" is missing from the value only when
      // the export itself stored null.
      HPALETTE palette = reinterpret_cast<HPALETTE>(1);
      const int result = QDIB_GetInfo(m, static_cast<UINT>(i + 1), &width, &height, &palette);
      Note(std::string("QDIB_GetInfo ") + kPictures[i], Sizes(result, width, height) + (palette ? " palette" : ""));
      // A palette handed out by the export is the caller's to delete; the marker must not reach
      // DeleteObject.
      if (palette && palette != reinterpret_cast<HPALETTE>(1)) DeleteObject(palette);
    }
  }

  void FileExports() {
    for (const char* name : kPictures) {
      const std::string path = PicturePath(name);
      Draw(std::string("QBMP_DrawFile ") + name,
           [&](HDC dc) { return QBMP_DrawFile(dc, path.c_str(), 5, 4, 1, 0, 1, 0); });
      Draw(std::string("QBMP_DrawFile32 ") + name,
           [&](HDC dc) { return QBMP_DrawFile32(dc, path.c_str(), 5, 4, 1, 0, 1, 0); });
      Draw(std::string("QDIB_DrawFile ") + name,
           [&](HDC dc) { return QDIB_DrawFile(dc, path.c_str(), 5, 4, 1, 0, 1, 0); });
      const std::vector<uint8_t> image = ReadFileBytes(path);
      // An unreadable file is noted as -1 without calling the export, since an empty vector may
      // have no data to point to.
      Draw(std::string("QBMP_DrawMemFile ") + name,
           [&](HDC dc) { return image.empty() ? -1 : QBMP_DrawMemFile(dc, image.data(), 5, 4, 1, 0, 1, 0); });
      int width = -1, height = -1;
      int result = QBMP_GetFileInfo(path.c_str(), &width, &height);
      Note(std::string("QBMP_GetFileInfo ") + name, Sizes(result, width, height));
      // Reset before each call, or an export that writes nothing would seem to answer with the
      // previous one's sizes.
      width = height = -1;
      result = QDIB_GetFileInfo(path.c_str(), &width, &height);
      Note(std::string("QDIB_GetFileInfo ") + name, Sizes(result, width, height));
      width = height = -1;
      result = image.empty() ? -1 : QBMP_GetMemFileInfo(image.data(), &width, &height);
      Note(std::string("QBMP_GetMemFileInfo ") + name, Sizes(result, width, height));
    }
    const std::string sheet = PicturePath("sheet8");
    Draw("QBMP_DrawFile sheet8 cell 3,1", [&](HDC dc) { return QBMP_DrawFile(dc, sheet.c_str(), 0, 0, 4, 3, 2, 1); });
    Draw("QBMP_DrawFile32 sheet8 cell 1,0",
         [&](HDC dc) { return QBMP_DrawFile32(dc, sheet.c_str(), 2, 2, 4, 1, 2, 0); });
    Draw("QDIB_DrawFile sheet8 cell 0,1", [&](HDC dc) { return QDIB_DrawFile(dc, sheet.c_str(), 9, 1, 4, 0, 2, 1); });

    for (const char* gif : kGifs) {
      const std::string path = std::string("all-exports/") + gif;
      Draw(std::string("QGIF_DrawFile ") + gif, [&](HDC dc) { return QGIF_DrawFile(dc, path.c_str(), 3, 2); });
      Draw(std::string("QDIB_DrawFile ") + gif,
           [&](HDC dc) { return QDIB_DrawFile(dc, path.c_str(), 3, 2, 1, 0, 1, 0); });
      int width = -1, height = -1;
      int result = QGIF_GetFileInfo(path.c_str(), &width, &height);
      Note(std::string("QGIF_GetFileInfo ") + gif, Sizes(result, width, height));
      width = height = -1;
      result = QDIB_GetFileInfo(path.c_str(), &width, &height);
      Note(std::string("QDIB_GetFileInfo ") + gif, Sizes(result, width, height));
    }
  }

  // Moves the list out, so call it once, after the last observation.
  std::vector<ExportObservation> Take() { return std::move(out_); }

 private:
  HMODULE module_;
  HPALETTE palette_ = nullptr;
  std::vector<ExportObservation> out_;
};

}  // namespace

std::vector<ExportObservation> ObserveAllExports() {
  // Loaded as data: the resources can be read, but none of the module's code runs.
  HMODULE module = LoadLibraryExA(kAllExportsModule, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return {};
  std::vector<ExportObservation> out;
  {
    // The inner scope destroys the observer, and with it the palette, before the module is freed.
    Observer observer(module);
    observer.ResourceExports();
    observer.FileExports();
    out = observer.Take();
  }
  FreeLibrary(module);
  return out;
}

// libFuzzer target for GIF drawing through the platform layer: the input is a file, measured by QGIF_GetFileInfo
// and drawn by QGIF_DrawFile into a DIB section of 8, 24 or 32 bits a pixel, unmapped or through a scaled or
// mirrored DC, and by QDIB_DrawFile under a .gif name, which must give the same result and pixels. Unmapped, no
// pixel outside the first image's rectangle may change; and no call may leave a GDI object, file or block behind.
// The last three bytes of the input choose the canvas, the mapping and the point (a GIF reader stops at the first
// image, so they are file bytes like any other as well).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "gif_fuzz_claims.h"
#include "fuzz_live_counts.h"
#include "qorvel32.h"
#include "support/dib_section_dc.h"
#ifndef _WIN32
#include "qorvel_diagnostics.h"
#endif

namespace {

constexpr int kCanvasSide = 64;

// One file per process, so that parallel fuzzing jobs in one folder never draw each other's inputs.
const char* InputPath() {
  static char path[64];
  if (path[0] == '\0') std::snprintf(path, sizeof path, "gif-draw-fuzz-%ld.gif", static_cast<long>(getpid()));
  return path;
}

bool WriteFile(const char* path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// A DIB section of one of three formats (8-bit with a grey table, 24 and 32 bits), filled with a pattern.
class GifCanvas {
 public:
  explicit GifCanvas(int format) : header_(Header(format)), section_(info()) {
    if (bits() != nullptr) {
      for (size_t i = 0; i < bytes(); ++i) bits()[i] = uint8_t(i * 7 + 3);
    }
  }
  HDC dc() const { return section_.dc(); }
  bool ok() const { return section_.bits() != nullptr; }
  uint8_t* bits() const { return static_cast<uint8_t*>(section_.bits()); }
  int pixelBytes() const { return reinterpret_cast<const BITMAPINFOHEADER*>(header_.data())->biBitCount / 8; }
  size_t stride() const { return (size_t(kCanvasSide) * size_t(pixelBytes()) + 3) & ~size_t{3}; }
  size_t bytes() const { return stride() * kCanvasSide; }

 private:
  static std::vector<uint8_t> Header(int format) {
    std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = kCanvasSide;
    h.biHeight = -kCanvasSide;  // top-down: row y of the canvas is row y of the bytes
    h.biPlanes = 1;
    constexpr WORD kBitCounts[] = {32, 24, 8, 32};
    h.biBitCount = kBitCounts[format & 3];
    std::memcpy(header.data(), &h, sizeof h);
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD grey{BYTE(i), BYTE(i), BYTE(i), 0};
      std::memcpy(header.data() + sizeof h + 4 * i, &grey, 4);
    }
    return header;
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header_.data()); }

  std::vector<uint8_t> header_;
  DibSectionDc section_;
};

// Shrinks, magnifies or mirrors the canvas's coordinates by MM_ANISOTROPIC extents.
void MapCanvas(HDC dc, int kind) {
  constexpr int kExtents[][4] = {{4, 4, 1, 1}, {1, 1, 3, 2}, {1, 1, -1, 1}, {1, 1, 1, -1}, {1024, 1024, 1, 1},
                                 {2, 3, -3, -2}, {7, 1, 1, 7}};
  const int* e = kExtents[kind % 7];
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, e[0], e[1], nullptr);
  SetViewportExtEx(dc, e[2], e[3], nullptr);
  SetViewportOrgEx(dc, e[2] < 0 ? kCanvasSide - 1 : 0, e[3] < 0 ? kCanvasSide - 1 : 0, nullptr);
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FirstImage image = WalkToFirstImage(data, size);
  if (ClaimsTooMuch(image)) return 0;
  const uint8_t control = size >= 3 ? data[size - 1] : 0;
  const int x = size >= 3 ? int8_t(data[size - 2]) / 4 : 1;
  const int y = size >= 3 ? int8_t(data[size - 3]) / 4 : 2;
  const bool mapped = (control & 0x1C) != 0 && (control & 0x20) != 0;

  const char* gif = InputPath();
  if (!WriteFile(gif, data, size)) return 0;
  int width = -1, height = -1;
  const int info = QGIF_GetFileInfo(gif, &width, &height);
  if (info == 0 && (width != 0 || height != 0)) std::abort();  // a failed call leaves both 0

  GifCanvas direct(control & 3), dispatched(control & 3);
  if (!direct.ok() || !dispatched.ok()) return 0;
  if (mapped) {
    MapCanvas(direct.dc(), (control >> 2) & 7);
    MapCanvas(dispatched.dc(), (control >> 2) & 7);
  }
  const std::vector<uint8_t> untouched(direct.bits(), direct.bits() + direct.bytes());
#ifndef _WIN32
  const Counts before = TakeCounts();
#endif
  const int drawn = QGIF_DrawFile(direct.dc(), gif, x, y);
  const int viaName = QDIB_DrawFile(dispatched.dc(), gif, x, y, 1, 0, 1, 0);
  GdiFlush();
  if (drawn != viaName || std::memcmp(direct.bits(), dispatched.bits(), direct.bytes()) != 0) std::abort();
  if (drawn != 0 && info == 0) std::abort();  // a file that draws can be measured
  if (drawn == 0 && std::memcmp(direct.bits(), untouched.data(), direct.bytes()) != 0) std::abort();

  // Unmapped, the image covers [x, x + width) x [y, y + height) and nothing else.
  if (drawn != 0 && !mapped && image.found) {
    const size_t pixelBytes = size_t(direct.pixelBytes());
    for (int row = 0; row < kCanvasSide; ++row) {
      for (int column = 0; column < kCanvasSide; ++column) {
        const bool inside = row >= y && row < y + int64_t{image.height} && column >= x &&
                            column < x + int64_t{image.width};
        const size_t at = size_t(row) * direct.stride() + size_t(column) * pixelBytes;
        if (!inside && std::memcmp(direct.bits() + at, untouched.data() + at, pixelBytes) != 0) std::abort();
      }
    }
  }
  std::remove(gif);
#ifndef _WIN32
  AbortUnlessSame(before);
#endif
  return 0;
}

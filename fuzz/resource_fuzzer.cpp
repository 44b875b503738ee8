// libFuzzer target for the resource exports: the input is the data of RT_BITMAP resource 1 of a module (a small
// PE file around it, loaded as a data file), measured by QDIB_GetInfo (with a screen of 8 or 32 bits a pixel, so
// that the palette is made too) and drawn by QDIB_Draw, QDIB_DrawTransparent, QDIB_DrawPattern and QDIB_MergeDraw
// (as the base, as the overlay of a small sound picture, and as both) into a DIB section, unmapped or shrunk.
// Beyond what the sanitizers see, each input must leave every live count of the platform layer as it found it.
// The last four bytes of the input choose the grid, the points and the canvas.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "kernel/pe_builder.h"
#include "fuzz_live_counts.h"
#include "qorvel32.h"
#include "support/dib_section_dc.h"
#ifndef _WIN32
#include "qorvel_diagnostics.h"
#endif

namespace {

constexpr uint16_t kInputId = 1;
constexpr uint16_t kSoundId = 2;

// Past this many pixels in the header's claim an input is passed over: a run-length picture may claim any size,
// and its time would go to pixels the data does not hold.
constexpr uint64_t kLargestClaim = 1u << 24;

// An 8-bit picture of 5 x 3 with a 4-entry table: the other half of the merges.
std::vector<uint8_t> SoundPicture() {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = 5;
  header.biHeight = 3;
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biClrUsed = 4;
  std::vector<uint8_t> bytes(sizeof header + 4 * 4 + 8 * 3);
  std::memcpy(bytes.data(), &header, sizeof header);
  const uint8_t table[16] = {0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
  std::memcpy(bytes.data() + sizeof header, table, sizeof table);
  for (size_t i = 0; i < 24; ++i) bytes[sizeof header + 16 + i] = uint8_t(i % 4);
  return bytes;
}

// The width and height a header claims: of a 12-byte header 16-bit, of any other 32-bit.
uint64_t ClaimedPixels(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  const uint32_t headerSize = data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
  if (headerSize == 12) return uint64_t(data[4] | data[5] << 8) * uint64_t(data[6] | data[7] << 8);
  const auto magnitude = [&](size_t at) {
    const int32_t v = int32_t(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t(data[at + 3]) << 24);
    return v < 0 ? uint64_t(-int64_t{v}) : uint64_t(v);
  };
  return magnitude(4) * magnitude(8);
}

// One module file per process, so that parallel fuzzing jobs in one folder never load each other's inputs.
const char* ModulePath() {
  static char path[64];
  if (path[0] == '\0') std::snprintf(path, sizeof path, "resource-fuzz-%ld.dll", static_cast<long>(getpid()));
  return path;
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}


void DrawEverything(HMODULE module, const uint8_t* control, bool eightBitScreen) {
  const int columns = 1 + (control[0] & 3), column = int8_t(control[1]) % 5, rows = 1 + (control[0] >> 2 & 3),
            row = (control[0] >> 4) & 3;
  const int x = int8_t(control[1]) / 8, y = int8_t(control[2]) / 8;
  const bool mapped = (control[3] & 0xC0) == 0xC0;
  DibSectionDc canvas(48, 48);
  if (canvas.bits() == nullptr) return;
  if (mapped) {
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), 4, 4, nullptr);
    SetViewportExtEx(canvas.dc(), (control[3] & 1) ? -1 : 1, 1, nullptr);
  }
#ifndef _WIN32
  const Counts before = TakeCounts();
#endif
  int width = -7, height = -7;
  HPALETTE palette = nullptr;
  const int info = QDIB_GetInfo(module, kInputId, &width, &height, &palette);
  if (info == 0 && (width != -7 || height != -7 || palette != nullptr)) std::abort();  // untouched on failure
#ifndef _WIN32
  if (palette != nullptr && !eightBitScreen) std::abort();  // a palette only for a screen of 256 colours
#else
  (void)eightBitScreen;
#endif
  QDIB_Draw(canvas.dc(), module, kInputId, x, y, columns, column, rows, row);
  QDIB_DrawTransparent(canvas.dc(), module, kInputId, y, x, columns, column, rows, row);
  const RECT rect{x, y, x + (control[2] & 63), y + (control[3] & 63)};
  QDIB_DrawPattern(canvas.dc(), &rect, module, kInputId);
  QDIB_MergeDraw(canvas.dc(), module, kInputId, 0, 0, kSoundId, x, y, palette);
  QDIB_MergeDraw(canvas.dc(), module, kSoundId, 0, 0, kInputId, x, y, palette);
  QDIB_MergeDraw(canvas.dc(), module, kInputId, 0, 0, kInputId, y, x, nullptr);
  if (palette != nullptr) DeleteObject(palette);
#ifndef _WIN32
  AbortUnlessSame(before);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ClaimedPixels(data, size) > kLargestClaim) return 0;
  const uint8_t control[4] = {size > 44 ? data[size - 4] : uint8_t(0), size > 44 ? data[size - 3] : uint8_t(0),
                              size > 44 ? data[size - 2] : uint8_t(16), size > 44 ? data[size - 1] : uint8_t(16)};
  const bool eightBitScreen = (control[3] & 0x30) == 0x30;
  const char* path = ModulePath();
  if (!WriteFile(path, BuildPe(control[0] & 0x80, {{{2, ""}, {kInputId, ""}, 0x409, {data, data + size}},
                                                    {{2, ""}, {kSoundId, ""}, 0x409, SoundPicture()}})))
    return 0;
#ifndef _WIN32
  const Counts before = TakeCounts();
  if (eightBitScreen) QdiagSetScreen(1024, 768, 8);
#endif
  HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) std::abort();  // the PE file is ours and sound
  DrawEverything(module, control, eightBitScreen);
  FreeLibrary(module);
#ifndef _WIN32
  if (eightBitScreen) QdiagSetScreen(1024, 768, 32);
  AbortUnlessSame(before);
#endif
  std::remove(path);
  return 0;
}

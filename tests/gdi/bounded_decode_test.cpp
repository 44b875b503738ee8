// A small run-length file may claim a picture of billions of pixels. Drawn shrunk to a few thousand pixels by a
// DC's mapping, it must cost what the destination and its bytes hold: each draw runs in a child process whose
// address space is capped a little above what the process already had, and must still draw what the shrink
// gives (the AND of every block of pixels, the skipped ones at index 0). POSIX only: the cap is rlimit's.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qorvel32.h"
#include "support/dc_mappings.h"
#include "support/dib_section_dc.h"

namespace {

// What the process has mapped now, from /proc (0 when unknown).
uint64_t AddressSpaceBytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  uint64_t kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmSize: %lu kB", reinterpret_cast<unsigned long*>(&kib)) == 1) break;
  std::fclose(status);
  return kib * 1024;
}

// A width x height run-length picture (8 or 4 bits) whose data sets 255 pixels of index 1 at the bottom left and
// 255 of index 2 at the top right, moving between them over all the rows and columns; every index but those two
// is white.
struct HugeClaim {
  std::vector<uint8_t> info, data;
};

HugeClaim MakeHugeClaim(int width, int height, bool fourBits) {
  HugeClaim picture;
  std::vector<uint8_t>& d = picture.data;
  d.insert(d.end(), {255, static_cast<uint8_t>(fourBits ? 0x11 : 1)});
  for (int row = 0; row < height - 1;) {
    const int up = std::min(255, height - 1 - row);
    d.insert(d.end(), {0, 2, 0, static_cast<uint8_t>(up)});
    row += up;
  }
  for (int x = 255; x < width - 255;) {
    const int right = std::min(255, width - 255 - x);
    d.insert(d.end(), {0, 2, static_cast<uint8_t>(right), 0});
    x += right;
  }
  d.insert(d.end(), {255, static_cast<uint8_t>(fourBits ? 0x22 : 2), 0, 1});
  picture.info.assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(picture.info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(fourBits ? 4 : 8);
  header->biCompression = fourBits ? BI_RLE4 : BI_RLE8;
  header->biSizeImage = static_cast<DWORD>(d.size());
  auto* table = reinterpret_cast<RGBQUAD*>(picture.info.data() + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{255, 255, 255, 0};
  table[1] = RGBQUAD{0, 255, 0, 0};
  table[2] = RGBQUAD{255, 0, 0, 0};
  return picture;
}

// Draws the picture whole, shrunk 1024 times by the DC's mapping, under the cap; what went wrong, or "".
std::string DrawUnderCap(int width, int height, bool fourBits, uint64_t capBytes, DWORD rop) {
  const HugeClaim picture = MakeHugeClaim(width, height, fourBits);
  constexpr int kCanvas = 80;
  DibSectionDc target(kCanvas, kCanvas);
  if (!target.bits()) return "no canvas";
  Anisotropic(target.dc(), 1024, 1024, 1, 1);
  const rlimit cap{capBytes, capBytes};
  if (setrlimit(RLIMIT_AS, &cap) != 0) return "no cap";
  const int lines = StretchDIBits(target.dc(), 0, 0, width, height, 0, 0, width, height, picture.data.data(),
                                  reinterpret_cast<const BITMAPINFO*>(picture.info.data()), DIB_RGB_COLORS, rop);
  GdiFlush();
  if (lines != height) return "StretchDIBits gave " + std::to_string(lines);
  // Onto the black canvas SRCPAINT draws as SRCCOPY does.
  const auto* pixels = static_cast<const uint32_t*>(target.bits());
  int white = 0, green = 0, blue = 0, other = 0, greenX = -1, blueY = -1;
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x) {
      const uint32_t p = pixels[y * kCanvas + x] & 0xFFFFFF;
      if (p == 0xFFFFFF) {
        ++white;
      } else if (p == 0x00FF00) {
        ++green, greenX = x;
      } else if (p == 0x0000FF) {
        ++blue, blueY = y;
      } else if (p != 0) {
        ++other;
      }
    }
  if (green != 1 || blue != 1 || greenX != 0 || blueY != 0 || other != 0 || white < 60 * 30)
    return "drew " + std::to_string(white) + " white, " + std::to_string(green) + " green (x " +
           std::to_string(greenX) + "), " + std::to_string(blue) + " blue (y " + std::to_string(blueY) + "), " +
           std::to_string(other) + " other";
  return "";
}

// Runs DrawUnderCap in a child, which reports through a pipe.
std::string InChild(int width, int height, bool fourBits, DWORD rop) {
  const uint64_t now = AddressSpaceBytes();
  if (now == 0) return "no /proc/self/status";
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(channel[0]);
    // Room for the call's own needs, far below what the picture claims (2 GiB and more).
    const std::string why = DrawUnderCap(width, height, fourBits, now + (uint64_t{256} << 20), rop);
    const ssize_t written = write(channel[1], why.data(), why.size());
    _exit(written == static_cast<ssize_t>(why.size()) ? 0 : 1);
  }
  close(channel[1]);
  std::string why;
  char buffer[256];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) why.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child died: status " + std::to_string(status) +
                                                             " " + why;
  return why;
}

TEST(BoundedDecode, HugeRunLengthClaimsShrunkCostTheDestination) {
  struct Case {
    int width, height;
    bool fourBits;
    DWORD rop;
  } const cases[] = {
      {65536, 32768, false, SRCCOPY},  // 2 GiB decoded
      {65535, 65535, true, SRCCOPY},   // 4 GiB decoded, from 2 GiB stored
      {65536, 32768, false, SRCPAINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.fourBits ? " RLE4" : " RLE8"));
    EXPECT_EQ(InChild(c.width, c.height, c.fourBits, c.rop), "");
  }
}

}  // namespace

#endif  // _WIN32

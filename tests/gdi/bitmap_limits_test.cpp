// The largest bitmaps GDI makes, whatever the memory: CreateDIBSection, CreateDIBitmap and CreateCompatibleBitmap
// at the edges that Wine shows on x86 and x64. Rows of 2^28 bytes are refused, except a single row of a DIB
// section in a 64-bit process; device-dependent bitmaps stop at 2^27 - 1 pixels either way. Every accepted size
// here is a quarter of a gigabyte at most, which GDI and this layer both give without touching it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/dib_section_dc.h"

namespace {

constexpr bool k64Bit = sizeof(void*) == 8;

struct Header {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

Header Describe(LONG width, LONG height, int bitCount, DWORD compression = BI_RGB) {
  Header h;
  std::memset(&h, 0, sizeof h);
  h.header.biSize = sizeof(BITMAPINFOHEADER);
  h.header.biWidth = width;
  h.header.biHeight = height;
  h.header.biPlanes = 1;
  h.header.biBitCount = static_cast<WORD>(bitCount);
  h.header.biCompression = compression;
  return h;
}

// A memory DC holding a small DIB section of the given depth: bitmaps made for it are DIB sections too.
BITMAPINFO* SectionInfo(int bitCount) {
  static Header headers[33];
  headers[bitCount] = Describe(4, 4, bitCount);
  return reinterpret_cast<BITMAPINFO*>(&headers[bitCount]);
}

enum class Call { kDibSection, kDibitmap, kDibitmapWithoutDc, kCompatible };

struct Case {
  const char* name;
  Call call;
  int targetBits;  // 0: the screen; 1: a memory DC with its default bitmap; else a DC with a section of this depth
  int bitCount;    // of the DIB section made
  LONG width, height;
  bool madeByX86, madeByX64;
};

HBITMAP Make(const Case& c, HDC target) {
  Header h = Describe(c.width, c.height, c.bitCount ? c.bitCount : 8);
  switch (c.call) {
    case Call::kDibSection: {
      void* bits = nullptr;
      return CreateDIBSection(target, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    case Call::kDibitmap: return CreateDIBitmap(target, &h.header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    case Call::kDibitmapWithoutDc: return CreateDIBitmap(nullptr, &h.header, 0, nullptr, nullptr, DIB_RGB_COLORS);
    case Call::kCompatible: return CreateCompatibleBitmap(target, c.width, c.height);
  }
  return nullptr;
}

TEST(BitmapLimits, GdiRefusesRowsAndSizesBeyondItsLimits) {
  const Case cases[] = {
      // Device-dependent bitmaps of the screen's 32 bits: a row is under 2^28 bytes.
      {"screen bitmap 67108863 x 1", Call::kCompatible, 0, 0, 67108863, 1, true, true},
      {"screen bitmap 67108864 x 1", Call::kCompatible, 0, 0, 67108864, 1, false, false},
      {"screen DIB bitmap 67108863 x 1", Call::kDibitmap, 0, 0, 67108863, 1, true, true},
      {"screen DIB bitmap 67108864 x 1", Call::kDibitmap, 0, 0, 67108864, 1, false, false},
      {"screen DIB bitmap of 2 GiB", Call::kDibitmap, 0, 0, 16384, 32768, false, false},
      // Monochrome ones stop at 2^27 - 1 pixels.
      {"monochrome 134217727 x 2", Call::kDibitmapWithoutDc, 0, 0, 134217727, 2, true, true},
      {"monochrome 134217728 x 1", Call::kDibitmapWithoutDc, 0, 0, 134217728, 1, false, false},
      {"monochrome compatible 134217728 x 1", Call::kCompatible, 1, 0, 134217728, 1, false, false},
      // DIB sections: the same row limit, but a single row may reach 2^29 bytes in a 64-bit process.
      {"8-bit section 268435452 x 1", Call::kDibSection, 0, 8, 268435452, 1, true, true},
      {"8-bit section 268435453 x 1", Call::kDibSection, 0, 8, 268435453, 1, false, true},
      {"8-bit section 268435453 x 2", Call::kDibSection, 0, 8, 268435453, 2, false, false},
      {"8-bit section 268435453 x -2", Call::kDibSection, 0, 8, 268435453, -2, false, false},
      {"1-bit section 2147483616 x 1", Call::kDibSection, 0, 1, 2147483616, 1, true, true},
      {"1-bit section 2147483617 x 1", Call::kDibSection, 0, 1, 2147483617, 1, false, true},
      {"32-bit section 33554431 x 2", Call::kDibSection, 0, 32, 33554431, 2, true, true},
      {"32-bit section 67108864 x 2", Call::kDibSection, 0, 32, 67108864, 2, false, false},
      // Made for a DC that holds a DIB section, a bitmap follows the section rules.
      {"compatible with an 8-bit section 268435453 x 2", Call::kCompatible, 8, 0, 268435453, 2, false, false},
      {"DIB bitmap for a 32-bit section 67108864 x 2", Call::kDibitmap, 32, 0, 67108864, 2, false, false},
  };
  HDC screen = GetDC(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HDC memory = nullptr;
    HGDIOBJ kept = nullptr;
    HBITMAP section = nullptr;
    HDC target = screen;
    if (c.targetBits > 0) {
      memory = CreateCompatibleDC(screen);
      target = memory;
      if (c.targetBits > 1) {
        void* bits = nullptr;
        section = CreateDIBSection(screen, SectionInfo(c.targetBits), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(section, nullptr);
        kept = SelectObject(memory, section);
      }
    }
    HBITMAP made = Make(c, target);
    EXPECT_EQ(made != nullptr, k64Bit ? c.madeByX64 : c.madeByX86);
    if (made) {
      BITMAP described{};
      ASSERT_EQ(GetObjectA(made, sizeof described, &described), static_cast<int>(sizeof described));
      EXPECT_EQ(described.bmWidth, c.width);
      EXPECT_TRUE(DeleteObject(made));
    }
    if (memory) {
      if (kept) SelectObject(memory, kept);
      DeleteDC(memory);
    }
    if (section) DeleteObject(section);
  }
  ReleaseDC(nullptr, screen);
}

// The base of a merged drawing: a run-length picture that claims 134217727 x 2 pixels in four bytes. GDI refuses
// the bitmap for a 32-bit target at once instead of making a gigabyte and decoding into it.
TEST(BitmapLimits, RunLengthPictureClaimingHugeRowsIsRefusedForA32BitTarget) {
  Header rle = Describe(134217727, 2, 8, BI_RLE8);
  rle.header.biSizeImage = 4;
  const BYTE data[4] = {0, 1, 0, 0};  // end of line, end of picture
  BITMAPINFOHEADER size = rle.header;
  size.biCompression = BI_RGB;
  size.biSizeImage = 0;
  DibSectionDc target(4, 4);
  HDC screen = GetDC(nullptr);
  for (HDC dc : {target.dc(), screen}) {
    HBITMAP made = CreateDIBitmap(dc, &size, CBM_INIT, data, reinterpret_cast<BITMAPINFO*>(&rle), DIB_RGB_COLORS);
    EXPECT_EQ(made, nullptr);
    if (made) DeleteObject(made);
  }
  ReleaseDC(nullptr, screen);
}

}  // namespace

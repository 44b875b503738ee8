// GDI objects as GDI describes them: DIB sections and device bitmaps through GetObject, selection and
// deletion rules, the DC's default bitmap, CreateDIBitmap, and the device capabilities of the screen.
#include <gtest/gtest.h>

#include "dib_builder.h"
#include "support/canvas.h"

namespace {

// Creates bitmaps and DCs from small descriptions and checks what GDI reports about them,
// including the size GetObjectA returns, which tells a DIB section from a plain device bitmap. The
// tests share no variables and make their own handles. Where a bitmap is selected, the order of
// selecting, deleting and deselecting matters, because a selected bitmap outlives DeleteObject
// until its DC lets go of it. Several tests therefore keep the object SelectObject returned and
// put it back before they clean up.
TEST(DibSections, GetObjectDescribesEveryDepth) {
  struct Case {
    const char* name;
    int width, height, bitCount;
    DWORD compression;
    DWORD masks[3];
    // DIB rows are padded to four bytes: nine 4-bit pixels take 36 bits and so 8 bytes, three
    // 24-bit pixels take 72 bits and so 12.
    LONG widthBytes;
    DWORD reportedCompression;
    // A 16-bit BI_RGB section comes back with its implied masks spelled out, five bits a colour;
    // the other BI_RGB depths report zeroes.
    DWORD reportedMasks[3];
    // The full table size for depths up to 8, whatever number of colours was given: the 8-bit case
    // sets two and still reports 256.
    DWORD clrUsed;
  } cases[] = {
      {"OneBitTopDown", 9, -2, 1, BI_RGB, {}, 4, BI_RGB, {}, 2},
      {"FourBits", 9, 2, 4, BI_RGB, {}, 8, BI_RGB, {}, 16},
      {"EightBits", 5, 3, 8, BI_RGB, {}, 8, BI_RGB, {}, 256},
      {"SixteenBitsAreReportedAsBitfields", 3, 2, 16, BI_RGB, {}, 8, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, 0},
      {"Sixteen565", 3, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 8, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0},
      {"TwentyFourTopDown", 3, -2, 24, BI_RGB, {}, 12, BI_RGB, {}, 0},
      {"ThirtyTwo", 3, 2, 32, BI_RGB, {}, 12, BI_RGB, {}, 0},
      {"ThirtyTwoBitfields", 3, 2, 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}, 12, BI_BITFIELDS,
       {0xFF, 0xFF00, 0xFF0000}, 0},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibBuilder dib(c.width, c.height, c.bitCount, c.compression);
    // Masks apply to BI_BITFIELDS alone; the other cases leave them out.
    if (c.compression == BI_BITFIELDS) dib.Masks(c.masks[0], c.masks[1], c.masks[2]);
    if (c.bitCount == 8) dib.Colors({RGB(1, 2, 3), RGB(4, 5, 6)});
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bits, nullptr);
    DIBSECTION section;
    // The full DIBSECTION size is returned only for a DIB section, so this also checks the kind of
    // bitmap.
    ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    // Heights are reported as positive even for top-down sections: -2 is expected back as 2.
    const LONG rows = c.height < 0 ? -c.height : c.height;
    EXPECT_EQ(section.dsBm.bmWidth, c.width);
    EXPECT_EQ(section.dsBm.bmHeight, rows);
    EXPECT_EQ(section.dsBm.bmWidthBytes, c.widthBytes);
    EXPECT_EQ(section.dsBm.bmPlanes, 1);
    EXPECT_EQ(section.dsBm.bmBitsPixel, c.bitCount);
    EXPECT_EQ(section.dsBm.bmBits, bits);
    EXPECT_EQ(section.dsBmih.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(section.dsBmih.biWidth, c.width);
    EXPECT_EQ(section.dsBmih.biHeight, rows);
    EXPECT_EQ(section.dsBmih.biBitCount, c.bitCount);
    EXPECT_EQ(section.dsBmih.biCompression, c.reportedCompression);
    // Row size times rows, filled in by GDI: 8 * 3 = 24 for the 8-bit case.
    EXPECT_EQ(section.dsBmih.biSizeImage, static_cast<DWORD>(c.widthBytes * rows));
    EXPECT_EQ(section.dsBmih.biClrUsed, c.clrUsed);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(section.dsBitfields[i], c.reportedMasks[i]);
    // No file mapping was passed in, so none is reported.
    EXPECT_EQ(section.dshSection, nullptr);
    BITMAP small;
    // A buffer of BITMAP size gets just that first part of the description.
    EXPECT_EQ(GetObjectA(bitmap, sizeof small, &small), static_cast<int>(sizeof small));
    // A zero size with a buffer copies nothing, while a null buffer asks for the size needed,
    // which is that of BITMAP even for a DIB section.
    EXPECT_EQ(GetObjectA(bitmap, 0, &small), 0);
    EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    EXPECT_TRUE(DeleteObject(bitmap));
  }
  DeleteDC(dc);
}

// Each case breaks one rule: a depth that DIBs don't have, an empty side, run-length data, which a
// section can't hold, and masks at a depth other than 16 or 32.
TEST(DibSections, RefusedDescriptions) {
  struct Case {
    const char* name;
    int width, height, bitCount;
    DWORD compression;
  } cases[] = {
      {"SevenBits", 3, 2, 7, BI_RGB},       {"ZeroWidth", 0, 2, 32, BI_RGB},
      {"ZeroHeight", 2, 0, 32, BI_RGB},     {"RunLength", 2, 2, 8, BI_RLE8},
      {"BitfieldsAt24", 2, 2, 24, BI_BITFIELDS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DibBuilder dib(c.width, c.height, c.bitCount, c.compression);
    void* bits = reinterpret_cast<void*>(static_cast<intptr_t>(1));
    // DIB_RGB_COLORS needs no DC palette, so the null DC is not what causes the refusal.
    EXPECT_EQ(CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  }
  DibBuilder fine(2, 2, 32);
  // The counterpart: a valid description succeeds with the same null DC, and even without a place
  // to store the bits pointer.
  HBITMAP bitmap = CreateDIBSection(nullptr, fine.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
}

TEST(MemoryDc, StartsWithAOnePixelMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  DibBuilder dib(2, 2, 32);
  HBITMAP section = CreateDIBSection(dc, dib.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  // Selecting a bitmap returns the one it replaces, which is how the DC's first bitmap is reached.
  HGDIOBJ initial = SelectObject(dc, section);
  ASSERT_NE(initial, nullptr);
  BITMAP description;
  ASSERT_EQ(GetObjectA(initial, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmWidth, 1);
  EXPECT_EQ(description.bmHeight, 1);
  EXPECT_EQ(description.bmBitsPixel, 1);
  // Device bitmap rows are padded to two bytes, not to four as in a DIB, so one pixel takes 2.
  EXPECT_EQ(description.bmWidthBytes, 2);
  EXPECT_EQ(description.bmBits, nullptr);
  // The stock bitmap is never deleted.
  EXPECT_TRUE(DeleteObject(initial));
  // The handle still works after DeleteObject, and getting the section back shows that the section
  // was selected until now.
  EXPECT_EQ(SelectObject(dc, initial), section);
  EXPECT_TRUE(DeleteObject(section));
  EXPECT_TRUE(DeleteDC(dc));
  // The handle died with the first call, so a second delete is refused.
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(MemoryDc, SelectedBitmapOutlivesDeleteObjectUntilDeselected) {
  HDC dc = CreateCompatibleDC(nullptr);
  DibBuilder dib(2, 2, 32);
  HBITMAP bitmap = CreateDIBSection(dc, dib.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap lives in one DC at a time";
  // Deleting a selected bitmap reports success but only marks it; the description can still be
  // read below.
  EXPECT_TRUE(DeleteObject(bitmap));
  BITMAP description;
  EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
  // Deselecting completes the delete: the handle is returned once more, and the next query on it
  // gives 0.
  EXPECT_EQ(SelectObject(dc, previous), bitmap);
  EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description), 0);
  // Deleting the DC also lets go of a bitmap marked for deletion.
  HBITMAP second = CreateDIBSection(dc, dib.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  SelectObject(dc, second);
  EXPECT_TRUE(DeleteObject(second));
  EXPECT_TRUE(DeleteDC(dc));
  // The handle is used here just as a value to ask about; the bitmap went away with its DC.
  EXPECT_EQ(GetObjectA(second, sizeof description, &description), 0);
  // Neither a null handle nor an unknown one can be selected, and both give null.
  EXPECT_EQ(SelectObject(other, nullptr), nullptr);
  EXPECT_EQ(SelectObject(other, reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(0x1234))), nullptr);
  DeleteDC(other);
}

TEST(CompatibleBitmaps, FollowTheDc) {
  HDC screen = GetDC(nullptr);
  // Read from the screen and not assumed, so the test holds at different display depths.
  const int screenBits = GetDeviceCaps(screen, BITSPIXEL);
  HDC memory = CreateCompatibleDC(nullptr);
  BITMAP description;

  // A new memory DC holds a one-bit bitmap, so a bitmap compatible with it is monochrome too. Its
  // five pixels fit in one byte, padded to 2.
  HBITMAP mono = CreateCompatibleBitmap(memory, 5, 3);
  ASSERT_EQ(GetObjectA(mono, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmBitsPixel, 1);
  EXPECT_EQ(description.bmWidthBytes, 2);

  HBITMAP device = CreateCompatibleBitmap(screen, 5, 3);
  ASSERT_EQ(GetObjectA(device, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmBitsPixel, screenBits);
  EXPECT_EQ(description.bmBits, nullptr);

  // With a DIB section selected, the new bitmap is a DIB section of the same format.
  DibBuilder dib(5, 3, 8);
  dib.Colors({RGB(1, 1, 1)});
  HBITMAP section = CreateDIBSection(memory, dib.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, section);
  HBITMAP like = CreateCompatibleBitmap(memory, 4, 2);
  DIBSECTION likeSection;
  // Getting the full DIBSECTION size back proves that the copy is a DIB section and not a device
  // bitmap.
  ASSERT_EQ(GetObjectA(like, sizeof likeSection, &likeSection), static_cast<int>(sizeof likeSection));
  EXPECT_EQ(likeSection.dsBm.bmBitsPixel, 8);
  EXPECT_EQ(likeSection.dsBm.bmWidth, 4);

  // An empty size gives the stock monochrome bitmap.
  HBITMAP empty = CreateCompatibleBitmap(screen, 0, 3);
  ASSERT_EQ(GetObjectA(empty, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmWidth, 1);
  EXPECT_EQ(description.bmBitsPixel, 1);

  // The section has to leave the DC first, or deleting it would be put off until the DC goes.
  SelectObject(memory, previous);
  // The list includes the stock bitmap, which survives DeleteObject.
  for (HBITMAP bitmap : {mono, device, section, like, empty}) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(CreateDIBitmapTest, MakesABitmapInTheDcsFormatHoldingThePicture) {
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  DibBuilder dib(4, 2, 8);
  // Index 0 is red and 1 is blue, so the rows read RBRB and BBRR, as expected further down. No row
  // or column repeats its mirror image, so a flipped picture would fail.
  dib.Colors({red, blue}).DisplayRow(0, {0, 1, 0, 1}).DisplayRow(1, {1, 1, 0, 0});
  Canvas canvas(4, 2);
  const BITMAPINFOHEADER* header = &dib.info()->bmiHeader;
  // The first header gives the size of the new bitmap, and the info describes the bits passed in.
  // The depth follows the DC, so 8-bit input becomes 32-bit here.
  HBITMAP bitmap = CreateDIBitmap(canvas.dc(), header, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
  ASSERT_NE(bitmap, nullptr);
  BITMAP description;
  ASSERT_GE(GetObjectA(bitmap, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmBitsPixel, 32);
  HDC memory = CreateCompatibleDC(canvas.dc());
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // The new bitmap offers no direct access to its pixels here, so it is drawn onto the canvas and
  // checked there.
  EXPECT_TRUE(BitBlt(canvas.dc(), 0, 0, 4, 2, memory, 0, 0, SRCCOPY));
  ExpectPixels(canvas, 0, 0, {"RBRB", "BBRR"}, {{'R', red}, {'B', blue}});
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);

  HDC plain = CreateCompatibleDC(nullptr);
  // The same 8-bit picture gives a one-bit bitmap here, because the fresh memory DC is monochrome.
  HBITMAP mono = CreateDIBitmap(plain, header, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS);
  ASSERT_EQ(GetObjectA(mono, sizeof description, &description), static_cast<int>(sizeof description));
  EXPECT_EQ(description.bmBitsPixel, 1);
  DeleteObject(mono);
  DeleteDC(plain);

  EXPECT_EQ(CreateDIBitmap(canvas.dc(), nullptr, CBM_INIT, dib.bits(), dib.info(), DIB_RGB_COLORS), nullptr);
  // CBM_INIT promises initial bits, so null bits are refused; without the flag, as in the next
  // call, they are not needed.
  EXPECT_EQ(CreateDIBitmap(canvas.dc(), header, CBM_INIT, nullptr, dib.info(), DIB_RGB_COLORS), nullptr);
  HBITMAP uninitialised = CreateDIBitmap(canvas.dc(), header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  EXPECT_NE(uninitialised, nullptr);
  DeleteObject(uninitialised);
}

TEST(DeviceCaps, MemoryDcsAnswerForTheScreen) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  Canvas canvas(2, 2);
  // The screen passes through the same checks as the memory DC, which must give the same depth.
  for (HDC dc : {screen, canvas.dc()}) {
    const int bits = GetDeviceCaps(dc, BITSPIXEL);
    EXPECT_EQ(bits, GetDeviceCaps(screen, BITSPIXEL));
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
    // Palette displays answer these differently, so they are asked only above 8 bits, where
    // NUMCOLORS is -1.
    if (bits > 8) {
      EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
      EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
      EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    }
  }
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
  HDC second = GetDC(nullptr);
  // The first screen DC is still held, so the second call has to give another handle.
  EXPECT_NE(second, screen);
  EXPECT_EQ(ReleaseDC(nullptr, second), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  // A handle that GetDC never gave is not released, and the call returns 0.
  EXPECT_EQ(ReleaseDC(nullptr, reinterpret_cast<HDC>(static_cast<intptr_t>(0x1234))), 0);
  EXPECT_TRUE(GdiFlush());
}

TEST(Pixels, GetPixelAndSetPixelBounds) {
  Canvas canvas(3, 2, RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(1, 2, 3));
  // Valid x is 0 to 2 and valid y is 0 to 1, so 3 and 2 are the first values outside.
  EXPECT_EQ(GetPixel(canvas.dc(), 3, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), -1, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 2), CLR_INVALID);
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, RGB(9, 8, 7)), RGB(9, 8, 7));
  // Read through the canvas, so the check doesn't rest on GetPixel alone.
  EXPECT_EQ(canvas.Pixel(1, 1), RGB(9, 8, 7));
  // Clipped away: not set, and still answered with the colour; GetPixel ignores the clip.
  IntersectClipRect(canvas.dc(), 1, 0, 3, 2);
  // The clip starts at x = 1, so column 0 is outside it; the next line finds the old colour still
  // there.
  EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, RGB(50, 60, 70)), RGB(50, 60, 70));
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(1, 2, 3));
  HDC screen = GetDC(nullptr);
  // No pixel is expected to be readable from the screen DC, even at its origin.
  EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID);
  ReleaseDC(nullptr, screen);
}

}  // namespace

// QDIB_DrawTransparent: a cell drawn twice straight from the resource, through two altered copies of its colour
// table (a mask by AND, then the colours by OR), so that pixels of one palette index leave the destination alone.
#include <cstring>

#include "dib/draw_cell.h"
#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

namespace {

constexpr RGBQUAD kBlack{0, 0, 0, 0};
constexpr RGBQUAD kWhite{0xFF, 0xFF, 0xFF, 0};

void SetTableEntry(uint8_t* table, uint32_t index, const RGBQUAD& color) {
  std::memcpy(table + 4 * static_cast<size_t>(index), &color, sizeof color);
}

// Both passes through a working copy of the header and colour table taken from the process heap; 0 when the
// copy cannot be allocated, and then nothing is drawn. GDI finds the table biSize bytes into the header, so the
// copy reaches that far, and for the usual 40-byte header it is the header and table that DibBits skips.
int DrawTransparentCell(HDC hdc, const BITMAPINFOHEADER* dib, uint32_t colorCount, uint8_t transparentIndex, int x,
                        int y, const CellGrid& grid) {
  const size_t headerBytes = ReadDibHeader(dib).biSize;
  const size_t tableBytes = 4 * static_cast<size_t>(colorCount);
  HANDLE heap = GetProcessHeap();
  auto* working = static_cast<uint8_t*>(HeapAlloc(heap, 0, headerBytes + tableBytes));
  if (working == nullptr) return 0;
  const auto* picture = reinterpret_cast<const uint8_t*>(dib);
  std::memcpy(working, picture, headerBytes + tableBytes);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(working);
  const uint8_t* bits = DibBits(dib);
  uint8_t* table = working + headerBytes;
  // Mask: the transparent index white, every other entry black; AND keeps the destination only under it.
  for (uint32_t i = 0; i < colorCount; ++i) SetTableEntry(table, i, kBlack);
  SetTableEntry(table, transparentIndex, kWhite);
  DrawDibCell(hdc, info, bits, x, y, grid, SRCAND);
  // Colours: the picture's own table with the transparent index black; OR paints the blackened pixels.
  std::memcpy(table, picture + headerBytes, tableBytes);
  SetTableEntry(table, transparentIndex, kBlack);
  DrawDibCell(hdc, info, bits, x, y, grid, SRCPAINT);
  HeapFree(heap, 0, working);
  return 1;
}

}  // namespace

extern "C" int WINAPI QDIB_DrawTransparent(HDC hdc, HINSTANCE module, UINT resourceId, int x, int y, int columns,
                                           int column, int rows, int row) {
  BitmapResource resource;
  if (!LockBitmapResource(module, resourceId, &resource)) return 0;
  const CellGrid grid{columns, column, rows, row};
  const BITMAPINFOHEADER header = ReadDibHeader(resource.dib);
  const uint32_t colorCount = DibColorCount(header);
  // A picture without pixels has no first byte to read (its rows end where they begin).
  const bool hasPixels = header.biWidth > 0 && header.biHeight != 0;
  // One index for every cell: the whole first byte of the rows, also where it holds several pixels.
  const uint8_t transparentIndex = hasPixels ? *DibBits(resource.dib) : 0;
  CellRectangle cell;
  int result = 0;
  if (!CellRect(header.biWidth, header.biHeight, grid, &cell)) {
    result = 0;  // a grid without cells, refused as QDIB_Draw refuses it
  } else if (!hasPixels || header.biBitCount > 8 || transparentIndex >= colorCount) {
    // No table entry to make transparent (a direct-colour picture, or a first byte beyond a short table): the
    // cell is drawn opaque, as QDIB_Draw draws it, and no table is altered.
    DrawDibCell(hdc, reinterpret_cast<const BITMAPINFO*>(resource.dib), DibBits(resource.dib), x, y, grid, SRCCOPY);
    result = 1;
  } else {
    result = DrawTransparentCell(hdc, resource.dib, colorCount, transparentIndex, x, y, grid);
  }
  UnlockBitmapResource(resource);
  return result;
}

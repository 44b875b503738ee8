// QDIB_DrawTransparent: a cell drawn twice straight from the resource, through two altered copies of its colour
// table (a mask by AND, then the colours by OR), so that pixels of one palette index leave the destination alone.
#include <cstring>

#include "dib/draw_cell.h"
#include "dib/packed_dib.h"
#include "resource/lock_bitmap_resource.h"

namespace {

constexpr uint8_t kBlack[4] = {0, 0, 0, 0};
constexpr uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0};  // blue, green, red (and the reserved byte of an RGBQUAD)

void SetTableEntry(uint8_t* table, const DibLayout& layout, uint32_t index, const uint8_t* color) {
  std::memcpy(table + layout.entryBytes * static_cast<size_t>(index), color, layout.entryBytes);
}

// Both passes through a working copy of the header, any masks and the colour table, taken from the process
// heap; 0 when the copy cannot be allocated, and then nothing is drawn. The copy reaches as far as GDI reads:
// the table behind the header and masks, 3 bytes an entry behind a 12-byte header.
int DrawTransparentCell(HDC hdc, const BITMAPINFOHEADER* dib, const DibLayout& layout, uint8_t transparentIndex,
                        int x, int y, const CellGrid& grid) {
  const size_t infoBytes = static_cast<size_t>(layout.tableEnd);
  const size_t tableBytes = static_cast<size_t>(layout.tableEnd - layout.tableOffset);
  HANDLE heap = GetProcessHeap();
  auto* working = static_cast<uint8_t*>(HeapAlloc(heap, 0, infoBytes));
  if (working == nullptr) return 0;
  const auto* picture = reinterpret_cast<const uint8_t*>(dib);
  std::memcpy(working, picture, infoBytes);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(working);
  const uint8_t* bits = DibBits(dib);
  uint8_t* table = working + layout.tableOffset;
  // Mask: the transparent index white, every other entry black; AND keeps the destination only under it.
  for (uint32_t i = 0; i < layout.colorCount; ++i) SetTableEntry(table, layout, i, kBlack);
  SetTableEntry(table, layout, transparentIndex, kWhite);
  DrawDibCell(hdc, info, bits, x, y, grid, SRCAND);
  // Colours: the picture's own table with the transparent index black; OR paints the blackened pixels.
  std::memcpy(table, picture + layout.tableOffset, tableBytes);
  SetTableEntry(table, layout, transparentIndex, kBlack);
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
  DibLayout layout;
  ReadDibLayout(resource.dib, &layout);  // the lookup took it
  // A picture without pixels has no first byte to read (its rows end where they begin).
  const bool hasPixels = layout.width > 0 && layout.height != 0;
  // One index for every cell: the whole first byte of the rows, also where it holds several pixels.
  const uint8_t transparentIndex = hasPixels ? *DibBits(resource.dib) : 0;
  CellRectangle cell;
  int result = 0;
  if (!CellRect(layout.width, layout.height, grid, &cell)) {
    result = 0;  // a grid without cells, refused as QDIB_Draw refuses it
  } else if (!hasPixels || layout.bitCount > 8 || transparentIndex >= layout.colorCount) {
    // No table entry to make transparent (a direct-colour picture, or a first byte beyond a short table): the
    // cell is drawn opaque, as QDIB_Draw draws it, and no table is altered.
    DrawDibCell(hdc, reinterpret_cast<const BITMAPINFO*>(resource.dib), DibBits(resource.dib), x, y, grid, SRCCOPY);
    result = 1;
  } else {
    result = DrawTransparentCell(hdc, resource.dib, layout, transparentIndex, x, y, grid);
  }
  UnlockBitmapResource(resource);
  return result;
}

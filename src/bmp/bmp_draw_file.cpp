// QBMP_DrawFile32 and QBMP_DrawFile: one reading and drawing routine, two families of file functions.
#include "bmp/bmp_file_functions.h"
#include "bmp/bmp_file_read.h"
#include "dib/cell_grid.h"
#include "dib/draw_cell.h"
#include "dib/packed_dib.h"

namespace {

// Everything after the file is open; the caller closes it on every path, after the block is released.
int DrawOpenBmpFile(const BmpFileFunctions& files, const BmpFileLead& lead, HDC hdc, int x, int y,
                    const CellGrid& grid) {
  BmpFileBlock block;
  if (!ReadBmpFileBlock(files, lead, &block)) return 0;
  const auto* dib = reinterpret_cast<const BITMAPINFOHEADER*>(block.dib);
  const bool drawn = DrawDibCell(hdc, reinterpret_cast<const BITMAPINFO*>(dib), DibBits(dib), x, y, grid, SRCCOPY);
  ReleaseBmpFileBlock(block);
  return drawn ? 1 : 0;
}

// 1 when the file was read and handed to GDI; 0 when it was refused, with nothing left open or allocated.
int DrawBmpFile(const BmpFileFunctions& files, HDC hdc, LPCSTR path, int x, int y, const CellGrid& grid) {
  BmpFileLead lead;
  if (!OpenBmpFile(files, path, &lead)) return 0;
  const int result = DrawOpenBmpFile(files, lead, hdc, x, y, grid);
  files.close(lead.file);
  return result;
}

}  // namespace

extern "C" int WINAPI QBMP_DrawFile32(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows,
                                      int row) {
  return DrawBmpFile(kKernelFileFunctions, hdc, path, x, y, CellGrid{columns, column, rows, row});
}

extern "C" int WINAPI QBMP_DrawFile(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows,
                                    int row) {
  return DrawBmpFile(kCompatFileFunctions, hdc, path, x, y, CellGrid{columns, column, rows, row});
}

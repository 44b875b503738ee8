// QBMP_DrawFile32 and QBMP_DrawFile: one reading and drawing routine, two families of file functions.
#include "bmp/bmp_file_functions.h"
#include "bmp/bmp_file_read.h"
#include "dib/cell_grid.h"
#include "dib/draw_cell.h"

namespace {

// Everything after the file is open; the caller closes it on every path, after the block is released.
int DrawOpenBmpFile(const BmpFileFunctions& files, const BmpFileLead& lead, HDC hdc, int x, int y,
                    const CellGrid& grid) {
  BmpFileBlock block;
  if (!ReadBmpFileBlock(files, lead, &block)) return 0;
  bool drawn = false;
  if (block.rows != nullptr) {
    drawn = DrawDibCellOfSize(hdc, reinterpret_cast<const BITMAPINFO*>(block.dib), block.rows, block.width,
                              block.height, x, y, grid, SRCCOPY);
  } else {
    // Not one row arrived: nothing to draw, but the file was read, as for any short file.
    CellRectangle cell;
    drawn = CellRect(block.width, block.height, grid, &cell);
  }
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

/* Qorvel32: draws bitmap resources, BMP files, BMP images in memory and GIF files onto a GDI device context. */
#ifndef QORVEL32_H
#define QORVEL32_H

#if defined(_WIN32)
#include <windows.h>
#else
#include "qorvel_win32.h" /* the POSIX platform layer's Win32 declarations */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Bitmap resources of a module. resourceId: only the low 16 bits count. The cell grid (columns, column, rows, row)
   picks one equal cell; (1, 0, 1, 0) is the whole picture. Results: 1 when the picture was found, 0 when not;
   QDIB_DrawPattern fills rect light grey for a missing picture and returns FillRect's result. QDIB_MergeDraw
   copies the base with the overlay drawn into it to (0, 0); unused1 and unused2 are never read. */
int WINAPI QDIB_Draw(HDC hdc, HINSTANCE module, UINT resourceId, int x, int y, int columns, int column, int rows,
                     int row);
int WINAPI QDIB_DrawTransparent(HDC hdc, HINSTANCE module, UINT resourceId, int x, int y, int columns, int column,
                                int rows, int row);
int WINAPI QDIB_GetInfo(HINSTANCE module, UINT resourceId, int* widthOut, int* heightOut, HPALETTE* paletteOut);
int WINAPI QDIB_DrawPattern(HDC hdc, const RECT* rect, HINSTANCE module, UINT resourceId);
int WINAPI QDIB_MergeDraw(HDC hdc, HINSTANCE module, UINT baseId, int unused1, int unused2, UINT overlayId,
                          int overlayX, int overlayY, HPALETTE palette);

/* Files chosen by the last four bytes of the name, ".bmp" or ".gif" (only A to Z fold to lower case); any other
   name returns 0 without opening a file. */
int WINAPI QDIB_DrawFile(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows, int row);
int WINAPI QDIB_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut);

/* BMP files on disk and BMP file images in memory. */
int WINAPI QBMP_DrawFile(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows, int row);
int WINAPI QBMP_DrawFile32(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows, int row);
int WINAPI QBMP_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut);
int WINAPI QBMP_DrawMemFile(HDC hdc, const void* image, int x, int y, int columns, int column, int rows, int row);
int WINAPI QBMP_GetMemFileInfo(const void* image, int* widthOut, int* heightOut);

/* GIF files: the first image, unscaled; the size reported is the logical screen's. */
int WINAPI QGIF_DrawFile(HDC hdc, LPCSTR path, int x, int y);
int WINAPI QGIF_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut);

#ifdef __cplusplus
}
#endif

#endif /* QORVEL32_H */

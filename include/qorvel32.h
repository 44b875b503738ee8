/* Qorvel32: draws bitmap resources, BMP files, BMP images in memory and GIF files onto a GDI device context.

   Every export is a plain C function with the WINAPI calling convention (__stdcall on x86), returns an int, and
   draws unscaled: 1 means the picture was found and read, 0 that it was not (the drawing calls' own results are
   not examined). Nothing is kept from one call to the next except the GIF decoder's colour table and one block
   of memory (see QGIF_). Device contexts, modules, rectangles, memory images and palettes passed in stay the
   caller's. Out-parameters are left as the caller set them when a call returns 0, unless said otherwise.

   The cell grid (columns, column, rows, row) cuts a picture into columns x rows equal cells and picks one; the
   cell is width / columns by height / rows pixels (integer division). (1, 0, 1, 0) is the whole picture. Row 0
   is the band stored first: the bottom band of a bottom-up picture, the top band of a top-down one. */
#ifndef QORVEL32_H
#define QORVEL32_H

/* The library's version; the build reads it from here, so this is the one place it is written. */
#define QORVEL32_VERSION_MAJOR 0
#define QORVEL32_VERSION_MINOR 1
#define QORVEL32_VERSION_PATCH 0
#define QORVEL32_VERSION_STRING "0.1.0"

#if defined(_WIN32)
#include <windows.h>
#else
#include "qorvel_win32.h" /* the POSIX platform layer's Win32 declarations */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Bitmap resources (RT_BITMAP) of a module; resourceId: only the low 16 bits count. ---- */

/* Draws one cell of bitmap resource resourceId of module with its top-left corner at (x, y) of hdc.
   Returns 1 when the resource was found, 0 when not (nothing drawn). */
int WINAPI QDIB_Draw(HDC hdc, HINSTANCE module, UINT resourceId, int x, int y, int columns, int column, int rows,
                     int row);

/* As QDIB_Draw, but the pixels of one colour index leave hdc untouched. The index is the whole first byte of the
   picture's pixel rows, the same for every cell: in an 8-bit picture the index of the first stored pixel (the
   bottom-left one of a bottom-up picture); in a 1- or 4-bit picture that byte holds several pixels, so it names
   an entry only when it is below the table's size. Transparency is by index, not by colour. Drawn in two passes
   (AND, then OR) straight from the resource; no mask is made. Drawn opaque in one pass, as QDIB_Draw draws it,
   when the byte names no entry of the colour table (it is the table's size or more, or the picture has more
   than 8 bits per pixel) or the picture has no pixels.
   Returns 1 when the cell went to GDI; 0 (nothing drawn) when the resource is missing or malformed, when the grid
   has no cells (columns or rows of 0), or when the working copy of the colour table cannot be allocated. */
int WINAPI QDIB_DrawTransparent(HDC hdc, HINSTANCE module, UINT resourceId, int x, int y, int columns, int column,
                                int rows, int row);

/* Writes the picture's width and height as stored (a top-down picture has a negative height) and a palette:
   on a screen of 256 colours or fewer, a new GDI palette of the picture's colour table, which the caller then
   owns and deletes with DeleteObject; on other screens null. Returns 1, or 0 when the resource is missing or
   an out-parameter is null (nothing written). */
int WINAPI QDIB_GetInfo(HINSTANCE module, UINT resourceId, int* widthOut, int* heightOut, HPALETTE* paletteOut);

/* Tiles rect of hdc with the whole picture, starting at its top-left corner; each row of tiles starts 20 pixels
   further into the picture than the row above (modulo its width). The last tiles of a row and the last row are
   drawn whole, past rect's right and bottom edges: hdc's clipping region limits them. Tiles wholly outside the
   clipping region are not drawn. rect is in hdc's logical units; any mapping mode, window and viewport, world
   transform or right-to-left layout gives the pixels of drawing every tile that RectVisible reports visible.
   Returns 1; when the resource is missing, rect is filled with the light grey stock brush and the result is
   FillRect's; a null rect returns 0 (nothing drawn, nothing filled). */
int WINAPI QDIB_DrawPattern(HDC hdc, const RECT* rect, HINSTANCE module, UINT resourceId);

/* Composes off-screen: the picture baseId with the whole picture overlayId painted opaquely into it with its
   top-left corner at (overlayX, overlayY) of the base; then copies the base-sized result to (0, 0) of hdc in
   one BitBlt. unused1 and unused2 are not read. palette (or null) is selected into the memory DC while composing
   and stays the caller's. The overlay is looked up once the base's bitmap is selected into the memory DC and
   released after that DC is deleted, just before the base; a missing or malformed overlay leaves the base
   alone. A run-length picture composes only what its data could write: one that claims more than 2^20 pixels
   and more than 256 a byte of its run-length data is refused as the base (0, nothing drawn) and passed over as
   the overlay. Returns 1 when the base was found, 0 when not (nothing drawn), or when the memory DC or the
   bitmap cannot be made. */
int WINAPI QDIB_MergeDraw(HDC hdc, HINSTANCE module, UINT baseId, int unused1, int unused2, UINT overlayId,
                          int overlayX, int overlayY, HPALETTE palette);

/* ---- Files chosen by the name's last four bytes: ".bmp" or ".gif" (only A to Z fold to lower case). ----
   Every export that takes a path reads regular files only: a FIFO, a pipe, a device (NUL, COM1) or a folder is
   refused with 0 at once instead of being waited on. The name goes to the system as given (on Linux a backslash
   is a character of the name). */

/* ".bmp": QBMP_DrawFile; ".gif": QGIF_DrawFile at (x, y), which draws the whole first image (no cell).
   Returns that export's result, or 0 for any other name (no file opened). */
int WINAPI QDIB_DrawFile(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows, int row);
/* ".bmp": QBMP_GetFileInfo; ".gif": QGIF_GetFileInfo. Returns that export's result, or 0 for any other name.
   The contents are not looked at: a BMP file named .gif measures 0 (and 0 x 0), as QGIF_GetFileInfo refuses it. */
int WINAPI QDIB_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut);

/* ---- BMP files on disk, and in memory below: 1, 4, 8, 16, 24 and 32 bits, run-length and bit-field ones
   included, with any header that today's tools write, read as GDI reads it: the 12-byte header of the oldest
   files (16-bit sizes, 3-byte colour entries), the 40-byte BITMAPINFOHEADER and its 52-, 56-, 64-, 108- and
   124-byte forms (colour table behind the header; for BI_BITFIELDS behind 40 bytes, behind the three masks).
   Any other biSize is refused, and so are compressions other than none, RLE8, RLE4 and bit fields. The pixel
   rows start at bfOffBits when it points at or past the end of the header (and of the masks behind a 40-byte
   one) and leaves room for them within the bytes that may be read (below); otherwise right behind the table.
   A header, masks or colour table that those bytes do not hold is refused. ---- */

/* Reads the file and draws one cell of it at (x, y). QBMP_DrawFile reads through _lopen/_lread,
   QBMP_DrawFile32 through CreateFileA/ReadFile; both draw the same. A file is read as far as its own length,
   whatever bfSize says, and the memory a call takes is bounded by the picture and by the file; bytes that
   bfOffBits skips before the rows are passed over, not read. A file that ends early is read as far as it goes,
   its whole rows are drawn and the others leave hdc untouched. Returns 1 when the file was read, 0 when it is
   missing or malformed (nothing drawn). */
int WINAPI QBMP_DrawFile(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows, int row);
int WINAPI QBMP_DrawFile32(HDC hdc, LPCSTR path, int x, int y, int columns, int column, int rows, int row);
/* Writes width and height as stored (top-down: negative height). Returns 1, or 0 with nothing written (also for
   a biSize of no header form). */
int WINAPI QBMP_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut);

/* ---- BMP file images in memory: a whole BMP file (file header first) at image, at any alignment. Its bfSize
   is its length when it covers the file header and the info header: then no byte past bfSize is read, bfSize
   takes the place of a file's length in the rules above (an image of bfSize bytes draws as that file does), and
   where bfSize ends inside the rows, the whole rows before it are drawn. Otherwise (bfSize 0, often) the image
   must hold the header, the colour table and every pixel row its header describes, the rows behind the table
   or at a bfOffBits within that. ---- */

/* Draws one cell of the image at (x, y). Returns 1, or 0 when the image is not a BMP image it can draw. */
int WINAPI QBMP_DrawMemFile(HDC hdc, const void* image, int x, int y, int columns, int column, int rows, int row);
/* Writes width and height as stored. Returns 1, or 0 with nothing written (also for a biSize of no header
   form). */
int WINAPI QBMP_GetMemFileInfo(const void* image, int* widthOut, int* heightOut);

/* ---- GIF files (GIF87a, GIF89a): the first image, decoded by the library's own LZW decoder. ----
   Calls from several threads decode at once, each with state of its own (on different device contexts, as GDI
   wants). One thing carries over from call to call: the global colour table. Each file's global table overwrites
   that many of its 256 entries; an image without a local table is drawn with it, so a file with a small global
   table takes the entries past its size from whichever GIF was drawn before, and a file without one takes them
   all. With many threads, the entries are those that the call which finished last left: each call takes the table
   whole when it reaches its image and gives its own entries back when it finishes. Transparency is not drawn:
   extension blocks are skipped, so a pixel of the transparent index takes its palette colour like any other. */

/* Draws the first image of the file, whole and unscaled, with its top-left corner at (x, y) (its offset in the
   logical screen is not applied). Image data that stops short is drawn, the rest in colour 0; but an image that
   claims more than three times the pixels that the rest of its file could ever encode is malformed. The file is
   read no further than it was long when the call opened it. Of the memory a call uses, at most one block of
   8 MiB is kept for the next call (a larger picture's goes back at once). Returns 1, or 0 when the file is
   missing or malformed (nothing drawn). */
int WINAPI QGIF_DrawFile(HDC hdc, LPCSTR path, int x, int y);
/* Writes the logical screen's width and height (the first image may be larger). Writes 0 to both first, so a
   failed call leaves them 0. Returns 1, or 0. Touches no decoder state. */
int WINAPI QGIF_GetFileInfo(LPCSTR path, int* widthOut, int* heightOut);

#ifdef __cplusplus
}
#endif

#endif /* QORVEL32_H */

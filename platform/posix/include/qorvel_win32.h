/* The Win32 calls that the POSIX platform layer implements, declared with their Win32 signatures. */
#pragma once

#include "win32_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* GDI: device contexts and objects. */
HDC WINAPI CreateCompatibleDC(HDC hdc);
/* Ends a DC from CreateCompatibleDC. One from GetDC goes back through ReleaseDC and is counted as
   another kind. */
BOOL WINAPI DeleteDC(HDC hdc);
/* Returns the object it replaces; callers keep that and select it back before they delete their
   own. Palettes go through SelectPalette instead. */
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
/* The one release call for bitmaps, palettes, brushes and regions alike. */
BOOL WINAPI DeleteObject(HGDIOBJ object);
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out);
HGDIOBJ WINAPI GetStockObject(int index);
int WINAPI GetDeviceCaps(HDC hdc, int index);
BOOL WINAPI GdiFlush(void);

/* GDI: bitmaps. */
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                DWORD offset);
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage);
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);

/* GDI: drawing. */
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                         int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                         DWORD rop);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
/* CLR_INVALID marks failure; it cannot be a colour, since the high byte of an RGB value is zero. */
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);

/* GDI: clipping. */
HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
/* The DC works from a copy, so the caller still owns the region and deletes it. A null region
   removes the clipping. */
int WINAPI SelectClipRgn(HDC hdc, HRGN region);
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI RectVisible(HDC hdc, const RECT* rect);
int WINAPI GetClipBox(HDC hdc, LPRECT rect);

/* GDI: coordinate spaces (mapping modes, window and viewport, world transform, layout). */
int WINAPI SetMapMode(HDC hdc, int mode);
int WINAPI GetMapMode(HDC hdc);
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT origin);
/* Extents matter as a ratio: with both origins at 0, a window extent of 100 and a viewport extent
   of 200 place logical 10 at device 20. The fixed mapping modes ignore new extents. */
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE previous);
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE extent);
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE previous);
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE extent);
int WINAPI SetGraphicsMode(HDC hdc, int mode);
int WINAPI GetGraphicsMode(HDC hdc);
/* Needs GM_ADVANCED set first through SetGraphicsMode. */
BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM* transform);
BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM transform);
BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM* transform, DWORD mode);
DWORD WINAPI SetLayout(HDC hdc, DWORD layout);
DWORD WINAPI GetLayout(HDC hdc);
/* Overwrites the caller's array of count points in place, as DPtoLP does. */
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count);
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count);

/* GDI: palettes. */
HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT WINAPI RealizePalette(HDC hdc);
UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);

/* USER. */
HDC WINAPI GetDC(HWND window);
/* Returns 0 for a DC that did not come from GetDC. */
int WINAPI ReleaseDC(HWND window, HDC hdc);
/* Returns 0 for a null rectangle, yet 1 when the DC or brush is not usable and nothing is painted,
   so the result does not prove that pixels changed. */
int WINAPI FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

/* Kernel: modules and resources. */
HMODULE WINAPI LoadLibraryExA(LPCSTR path, HANDLE file, DWORD flags);
BOOL WINAPI FreeLibrary(HMODULE module);
/* Name and type may each be a string or a small number wrapped by MAKEINTRESOURCE. */
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
/* Has no unlock call of its own; FreeResource ends the lock together with the load. */
LPVOID WINAPI LockResource(HGLOBAL resource);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
BOOL WINAPI FreeResource(HGLOBAL resource);

/* Kernel: files. */
HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD attributes, HANDLE templateFile);
/* Reaching the end of the file is a success with a count of 0, so loops must test countRead as
   well as the result. */
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD countRead, LPOVERLAPPED overlapped);
BOOL WINAPI CloseHandle(HANDLE object);
DWORD WINAPI GetFileType(HANDLE file);
HFILE WINAPI _lopen(LPCSTR path, int mode);
/* The result is unsigned, so failure shows as HFILE_ERROR converted to UINT, not as a negative
   number. */
UINT WINAPI _lread(HFILE file, LPVOID buffer, UINT count);
LONG WINAPI _hread(HFILE file, LPVOID buffer, LONG count);
HFILE WINAPI _lclose(HFILE file);
DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
/* With a null distanceHigh, distance is a signed 32-bit offset; otherwise the two form one 64-bit
   offset. */
DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
LONG WINAPI _llseek(HFILE file, LONG offset, int origin);

/* Kernel: memory. */
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
/* Each successful lock needs its own GlobalUnlock before the block is freed. */
LPVOID WINAPI GlobalLock(HGLOBAL memory);
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer);
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
/* Null means success and the handle itself means failure, the reverse of the BOOL calls. LocalFree
   answers the same way. */
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes);
HLOCAL WINAPI LocalFree(HLOCAL memory);
HANDLE WINAPI GetProcessHeap(void);
LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
BOOL WINAPI HeapFree(HANDLE heap, DWORD flags, LPVOID memory);

#ifdef __cplusplus
}
#endif

/* These macros rename the identifier wherever it appears after this header, so a method called
   GetObject is renamed too. */
#define GetObject GetObjectA
#define LoadLibraryEx LoadLibraryExA
#define FindResource FindResourceA
#define CreateFile CreateFileA

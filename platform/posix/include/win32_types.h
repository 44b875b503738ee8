/* Win32 types, structures and constants with their Win32 sizes, for code that runs on the POSIX platform layer. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK
#define CONST const

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
/* Not the C type long, which has 64 bits on 64-bit POSIX systems and would break the structure
   sizes checked below. */
typedef int32_t LONG;
typedef LONG* PLONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int INT;
typedef unsigned int UINT;
typedef int BOOL;
typedef char CHAR;
/* Wide enough to hold a pointer, unlike LONG or DWORD on a 64-bit system. */
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
/* Red sits in the low byte (0x00BBGGRR), the reverse of the 0xRRGGBB order that the surface code
   uses; ColorRefToRgb stands between the two. */
typedef DWORD COLORREF;

typedef void* HANDLE;
/* Being void*, it accepts any of the typed handles below without a cast; C++ needs a cast for the
   way back. */
typedef HANDLE HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
/* An int and not a pointer, so it is not interchangeable with HANDLE. */
typedef int HFILE;

/* Distinct pointer types per handle kind, so that passing a palette where a DC belongs fails to compile. */
#define QORVEL_DECLARE_HANDLE(name) \
  struct name##__ {                 \
    int unused;                     \
  };                                \
  typedef struct name##__* name
/* The struct exists only to make the type distinct. A handle's value is a number from the handle
   table, so it must not be dereferenced. */
QORVEL_DECLARE_HANDLE(HDC);
QORVEL_DECLARE_HANDLE(HBITMAP);
QORVEL_DECLARE_HANDLE(HPALETTE);
QORVEL_DECLARE_HANDLE(HBRUSH);
QORVEL_DECLARE_HANDLE(HRGN);
QORVEL_DECLARE_HANDLE(HWND);
QORVEL_DECLARE_HANDLE(HINSTANCE);
QORVEL_DECLARE_HANDLE(HRSRC);
#undef QORVEL_DECLARE_HANDLE
/* The same type as HINSTANCE, so the compiler does not tell these two apart. */
typedef HINSTANCE HMODULE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

/* Right and bottom are exclusive: (0, 0, 10, 5) covers 10 by 5 pixels. */
typedef struct tagRECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECT, *LPRECT;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx;
  LONG cy;
} SIZE, *LPSIZE;

typedef float FLOAT;

/* A world transform: x' = x eM11 + y eM21 + eDx, y' = x eM12 + y eM22 + eDy. */
typedef struct tagXFORM {
  /* With eM11 = 2, eM22 = 3, eDx = 5 and the rest 0, the point (10, 4) goes to (25, 12). */
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
} XFORM, *LPXFORM;

/* Blue comes first here but red comes first in PALETTEENTRY, so entries must be converted channel
   by channel, not copied as bytes. */
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  /* Positive for rows stored bottom-up, negative for top-down; take the absolute value for the row
     count. */
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  /* May be 0 for BI_RGB, where the size follows from width, height and depth. */
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  /* 0 stands for the full table at 8 bits or fewer: 256 entries at 8 bits, 16 at 4. */
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  /* Declared with one entry but followed by as many as the table has: 16 colours take 40 + 16 * 4
     = 104 bytes, so sizeof(BITMAPINFO) is too small for them. */
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
/* Packed to 2 bytes to match the file: with default alignment bfSize would move from offset 2 to 4
   and the struct would grow from 14 to 16 bytes. */
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER;
#pragma pack(pop)

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  /* A pointer, so the size of BITMAP, and of DIBSECTION with it, varies with the pointer width. */
  LPVOID bmBits;
} BITMAP;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION;

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH;

typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  /* Open-ended like bmiColors: palNumEntries entries follow, so 256 of them take 4 + 256 * 4 =
     1028 bytes. */
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE;

typedef struct _SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

/* The layouts that files and Win32 callers rely on, checked where the language can (C++11, C11). */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define QORVEL_SIZE_CHECK(condition, message) static_assert(condition, message)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define QORVEL_SIZE_CHECK(condition, message) _Static_assert(condition, message)
#endif
#ifdef QORVEL_SIZE_CHECK
QORVEL_SIZE_CHECK(sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(UINT) == 4,
                  "Win32 widths");
QORVEL_SIZE_CHECK(sizeof(RECT) == 16, "RECT is 16 bytes");
QORVEL_SIZE_CHECK(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
QORVEL_SIZE_CHECK(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(XFORM) == 24, "POINT, SIZE and XFORM sizes");
QORVEL_SIZE_CHECK(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
QORVEL_SIZE_CHECK(offsetof(BITMAPINFOHEADER, biBitCount) == 14 && offsetof(BITMAPINFOHEADER, biClrUsed) == 32,
                  "BITMAPINFOHEADER layout");
/* Code that finds the colours just past a 40-byte header depends on there being no padding here. */
QORVEL_SIZE_CHECK(offsetof(BITMAPINFO, bmiColors) == 40, "colour table follows the header");
QORVEL_SIZE_CHECK(sizeof(BITMAPFILEHEADER) == 14 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10,
                  "BITMAPFILEHEADER layout");
QORVEL_SIZE_CHECK(sizeof(PALETTEENTRY) == 4 && offsetof(LOGPALETTE, palPalEntry) == 4, "LOGPALETTE layout");
#undef QORVEL_SIZE_CHECK
#endif

/* Carries a 16-bit number in a pointer. Test with IS_INTRESOURCE before reading it as a string; a
   null pointer passes that test too. */
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define RT_BITMAP MAKEINTRESOURCEA(2)
/* RGB(0x12, 0x34, 0x56) is 0x563412. Each channel is cut to a byte, so 256 becomes 0. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

/* Compression of DIB pixel rows. */
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
/* Colour masks, not palette colours, then follow the header's first 40 bytes. */
#define BI_BITFIELDS 3

#define DIB_RGB_COLORS 0
/* The colour table then holds 16-bit palette indices instead of RGBQUADs, so it takes 2 bytes an
   entry. */
#define DIB_PAL_COLORS 1
#define CBM_INIT 4

/* Raster operations. */
#define SRCCOPY 0x00CC0020
/* Bits 16 to 23 are the truth table, found by applying the operation to pattern 0xF0, source 0xCC
   and destination 0xAA: source OR destination gives 0xEE, and PATINVERT gives 0xF0 ^ 0xAA = 0x5A. */
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define NOTSRCCOPY 0x00330008
#define DSTINVERT 0x00550009
#define PATCOPY 0x00F00021
#define PATINVERT 0x005A0049

#define GDI_ERROR 0xFFFFFFFFu
#define CLR_INVALID 0xFFFFFFFFu

/* GetDeviceCaps indices. */
#define TECHNOLOGY 2
#define DT_RASDISPLAY 1
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define LOGPIXELSX 88
#define LOGPIXELSY 90
/* A bit to test in the RASTERCAPS answer, not an index to ask for. */
#define RC_PALETTE 0x0100

/* Mapping modes, graphics modes, world-transform changes and layouts. */
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define MWT_IDENTITY 1
/* Left: the new transform acts on a point before the current one. Right: it acts after. The order
   matters once scaling and translation mix. */
#define MWT_LEFTMULTIPLY 2
#define MWT_RIGHTMULTIPLY 3
#define LAYOUT_RTL 0x00000001
#define LAYOUT_BITMAPORIENTATIONPRESERVED 0x00000008

/* Stock objects. */
#define WHITE_BRUSH 0
/* StockObject uses the brush numbers 0 to 5 as array indices, so they must stay consecutive. */
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define DEFAULT_PALETTE 15

/* Brush styles and palette-entry flags. */
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

/* Region results and clip modes. */
#define ERROR 0
/* Nonzero, so an empty clip can be told from ERROR, which is 0. */
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_AND 1
#define RGN_OR 2
#define RGN_COPY 5

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_PAL 5
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_MEMDC 10

/* Files. */
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_NORMAL 0x00000080
/* CreateFileA reports failure with this value, not with null, so a null test misses it. */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define OF_READ 0x00000000
#define HFILE_ERROR ((HFILE)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_SET_FILE_POINTER ((DWORD)0xFFFFFFFF)
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

/* Memory. */
#define GMEM_FIXED 0x0000
/* The handle is not an address: GlobalLock gives the pointer. */
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define HEAP_ZERO_MEMORY 0x00000008

/* Modules. */
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define DLL_PROCESS_DETACH 0
/* The numbers do not follow the order of events: detach is 0, attach is 1. */
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

/* What the POSIX platform layer lets tests and hosts observe and steer: live object counts, injected failures,
   a trace of GDI operations and the settings of the simulated screen. */
#pragma once

#include <stdint.h>

#include "win32_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every kind of thing that a Win32 call acquires and another call releases. */
typedef enum QdiagKind {
  QDIAG_MEMORY_DC,      /* CreateCompatibleDC .. DeleteDC */
  QDIAG_SCREEN_DC,      /* GetDC .. ReleaseDC */
  QDIAG_BITMAP,         /* CreateDIBSection, CreateDIBitmap, CreateCompatibleBitmap .. DeleteObject */
  QDIAG_PALETTE,        /* CreatePalette .. DeleteObject */
  QDIAG_BRUSH,          /* CreateSolidBrush .. DeleteObject (stock brushes are not counted) */
  QDIAG_REGION,         /* CreateRectRgn .. DeleteObject */
  QDIAG_MODULE,         /* LoadLibraryExA .. FreeLibrary */
  QDIAG_RESOURCE,       /* LoadResource .. FreeResource */
  QDIAG_RESOURCE_LOCK,  /* LockResource, released by FreeResource */
  QDIAG_FILE,           /* CreateFileA or _lopen .. CloseHandle or _lclose */
  QDIAG_GLOBAL,         /* GlobalAlloc .. GlobalFree */
  QDIAG_GLOBAL_LOCK,    /* GlobalLock .. GlobalUnlock */
  QDIAG_LOCAL,          /* LocalAlloc .. LocalFree */
  QDIAG_HEAP,           /* HeapAlloc .. HeapFree */
  QDIAG_KIND_COUNT
} QdiagKind;

/* Name of a kind, for messages. */
const char* QdiagKindName(QdiagKind kind);

/* Number of things of a kind that are acquired and not yet released. */
int QdiagLiveCount(QdiagKind kind);

/* Makes the n-th acquisition of a kind from now on fail (n = 1: the next one); n = 0 cancels. */
void QdiagFailAcquisition(QdiagKind kind, int n);

/* Makes the n-th allocation of a platform object from now on fail as an exhausted heap fails (n = 1: the next one);
   n = 0 cancels. Object allocations are those of the objects behind handles (DCs, bitmaps, palettes, brushes,
   regions, modules, resources, files, memory blocks), of their entries in the handle table, and of the snapshot
   that BitBlt copies within one bitmap read from. The call that made the allocation fails with its documented
   failure result. */
void QdiagFailAllocation(int n);

/* The largest number of bytes asked of GlobalAlloc (QDIAG_GLOBAL), LocalAlloc (QDIAG_LOCAL) or HeapAlloc
   (QDIAG_HEAP) since the last reset, whether or not the request was granted; 0 for other kinds. */
uint64_t QdiagLargestRequest(QdiagKind kind);
void QdiagResetLargestRequests(void);

/* Cancels every injected failure. */
void QdiagClearFaults(void);

/* One recorded GDI or USER operation: its Win32 name and its arguments in call order (pointers and handles as
   integers). */
typedef struct QdiagTraceEntry {
  char operation[32];
  int argumentCount;
  int64_t arguments[16];
} QdiagTraceEntry;

/* The trace records drawing operations (StretchDIBits, BitBlt, FillRect, RectVisible, SelectPalette,
   RealizePalette, CreatePalette, GetDeviceCaps ...) while enabled; it starts disabled. */
void QdiagTraceEnable(int enabled);
void QdiagTraceClear(void);
int QdiagTraceCount(void);
/* An entry of the trace, or null past its end. The entry stays in place until QdiagTraceClear, whatever other
   threads record meanwhile. */
const QdiagTraceEntry* QdiagTraceAt(int index);

/* The screen that GetDC(NULL) returns: its size and its bits per pixel (1, 4, 8, 16, 24 or 32). Defaults to
   1024 x 768 at 32 bits per pixel, as a headless Wine reports. */
void QdiagSetScreen(int width, int height, int bitsPerPixel);

#ifdef __cplusplus
}
#endif

/* The check that CI runs after the first paint: the pixels the window shows, read back from its DC, must be the
   ones the same drawing gives on a memory DC. */
#include <stdio.h>
#include <string.h>

#include "scene.h"

/* A top-down 32-bit DIB section of the scene's size, selected into a new memory DC. */
static HDC OpenCanvas(HBITMAP* bitmap, HGDIOBJ* previous, DWORD** pixels) {
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = SCENE_WIDTH;
  info.bmiHeader.biHeight = -SCENE_HEIGHT;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(NULL);
  *bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)pixels, NULL, 0);
  *previous = SelectObject(dc, *bitmap);
  return dc;
}

static void CloseCanvas(HDC dc, HBITMAP bitmap, HGDIOBJ previous) {
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

int CompareWindowWithMemoryDc(HWND window) {
  HBITMAP shownBitmap, drawnBitmap;
  HGDIOBJ shownPrevious, drawnPrevious;
  DWORD *shown, *drawn;
  HDC shownDc = OpenCanvas(&shownBitmap, &shownPrevious, &shown);
  HDC drawnDc = OpenCanvas(&drawnBitmap, &drawnPrevious, &drawn);

  HDC windowDc = GetDC(window);
  BitBlt(shownDc, 0, 0, SCENE_WIDTH, SCENE_HEIGHT, windowDc, 0, 0, SRCCOPY);
  ReleaseDC(window, windowDc);
  const int refused = !DrawScene(drawnDc, (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE));
  GdiFlush();

  int differing = 0, firstX = -1, firstY = -1;
  DWORD firstShown = 0, firstDrawn = 0;
  for (int y = 0; y < SCENE_HEIGHT; ++y) {
    for (int x = 0; x < SCENE_WIDTH; ++x) {
      const DWORD a = shown[y * SCENE_WIDTH + x] & 0xFFFFFF, b = drawn[y * SCENE_WIDTH + x] & 0xFFFFFF;
      if (a != b && differing++ == 0) {
        firstX = x;
        firstY = y;
        firstShown = a;
        firstDrawn = b;
      }
    }
  }
  /* A window that showed nothing would agree with nothing drawn; the scene covers every pixel with bricks. */
  const int blank = shown[0] == 0 && shown[SCENE_WIDTH * SCENE_HEIGHT - 1] == 0;
  CloseCanvas(shownDc, shownBitmap, shownPrevious);
  CloseCanvas(drawnDc, drawnBitmap, drawnPrevious);

  if (refused) {
    fprintf(stderr, "win32-window: the library refused a picture on the memory DC\n");
    return 2;
  }
  if (differing != 0 || blank) {
    fprintf(stderr, "win32-window: %d of %d pixels differ%s; first at (%d, %d): window %06lx, memory DC %06lx\n",
            differing, SCENE_WIDTH * SCENE_HEIGHT, blank ? " (the window is blank)" : "", firstX, firstY,
            (unsigned long)firstShown, (unsigned long)firstDrawn);
    return 1;
  }
  printf("win32-window: the window's %d x %d pixels match the memory DC's\n", SCENE_WIDTH, SCENE_HEIGHT);
  return 0;
}

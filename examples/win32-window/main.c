/* A minimal Win32 host: a window that draws with the library in WM_PAINT, on the DC that BeginPaint gives.
   The background is tiled with a bitmap resource, one cell of a sprite sheet is drawn opaque and another with its
   background colour transparent over the tiles, and a GIF file is drawn beside them. The program ends after its
   first paint; with --compare it first reads the window's pixels back and compares them with the same drawing
   on a memory DC (see compare.c), and its exit status says whether they agree.
   Usage: win32-window [--compare] PICTURE.gif */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <qorvel32.h>

#include "scene.h"

static const char* gifPath;
static int compareAfterPaint;
static int exitStatus = 1;

/* Everything the window shows; the comparison draws the same onto a memory DC. Returns 1 when every export
   found its picture. */
int DrawScene(HDC dc, HINSTANCE pictures) {
  const RECT client = {0, 0, SCENE_WIDTH, SCENE_HEIGHT};
  int drawn = QDIB_DrawPattern(dc, &client, pictures, SCENE_BRICKS);
  /* The sprite sheet is 4 x 2 cells and bottom-up: row 1 of the grid is its top row as displayed. */
  drawn &= QDIB_Draw(dc, pictures, SCENE_SPRITES, 16, 16, 4, 0, 2, 1);
  drawn &= QDIB_DrawTransparent(dc, pictures, SCENE_SPRITES, 80, 16, 4, 1, 2, 1);
  drawn &= QDIB_DrawTransparent(dc, pictures, SCENE_SPRITES, 144, 16, 4, 2, 2, 0);
  drawn &= QGIF_DrawFile(dc, gifPath, 16, 80);
  return drawn;
}

static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      const int drawn = DrawScene(dc, (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE));
      EndPaint(window, &paint);
      if (!drawn) {
        fprintf(stderr, "win32-window: the library refused a picture\n");
        exitStatus = 2;
      } else {
        exitStatus = compareAfterPaint ? CompareWindowWithMemoryDc(window) : 0;
      }
      DestroyWindow(window);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(exitStatus);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)previous;
  (void)commandLine;
  for (int i = 1; i < __argc; ++i) {
    if (strcmp(__argv[i], "--compare") == 0) {
      compareAfterPaint = 1;
    } else {
      gifPath = __argv[i];
    }
  }
  if (gifPath == NULL) {
    fprintf(stderr, "usage: win32-window [--compare] PICTURE.gif\n");
    return 2;
  }

  WNDCLASSA windowClass;
  memset(&windowClass, 0, sizeof windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
  windowClass.lpszClassName = "QorvelExampleWindow";
  if (!RegisterClassA(&windowClass)) {
    fprintf(stderr, "win32-window: RegisterClassA failed (error %lu)\n", (unsigned long)GetLastError());
    return 1;
  }

  /* A client area of exactly the scene's size. */
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame = {0, 0, SCENE_WIDTH, SCENE_HEIGHT};
  AdjustWindowRect(&frame, style, FALSE);
  HWND window = CreateWindowA(windowClass.lpszClassName, "Qorvel32", style, 0, 0, frame.right - frame.left,
                              frame.bottom - frame.top, NULL, NULL, instance, NULL);
  if (window == NULL) {
    fprintf(stderr, "win32-window: CreateWindowA failed (error %lu)\n", (unsigned long)GetLastError());
    return 1;
  }
  ShowWindow(window, show == 0 ? SW_SHOW : show);
  UpdateWindow(window);

  MSG message;
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return (int)message.wParam;
}

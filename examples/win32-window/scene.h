/* What the example window shows, shared by the window and its comparison with a memory DC. */
#ifndef SCENE_H
#define SCENE_H

#include <windows.h>

#define SCENE_WIDTH 208
#define SCENE_HEIGHT 192
/* Bitmap resources of the program (window.rc). */
#define SCENE_SPRITES 1
#define SCENE_BRICKS 2

int DrawScene(HDC dc, HINSTANCE pictures);
/* Reads the window's client area back, draws the scene on a memory DC, compares: 0 when every pixel agrees. */
int CompareWindowWithMemoryDc(HWND window);

#endif

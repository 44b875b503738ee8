// The recorded blit table: cases of StretchDIBits and BitBlt, one a line, with what real GDI returned and which
// source pixel reached each destination pixel. The recorder writes it under Wine; the replay test draws every
// case again on the system it runs on and compares.
//
// A line: name op picture rop clip x y w h xs ys ws hs = result map
//   op       S (StretchDIBits: destination x y w h, source xs ys ws hs) or B (BitBlt: ws hs repeat w h)
//   picture  b32 t32 b24 t24 b8 t8 b4 t4 (7 x 5, bottom-up or top-down), r8 r8h r4 r4h r4o (run-length, r8h
//            and r4h with skips, r4o with records of odd lengths), optionally /N for a biSizeImage of N bytes
//   rop      the raster operation in hex
//   clip     - or steps joined by '/': gL,T,R,B selects a rectangular clip region, iL,T,R,B intersects
//   map      - when nothing changed, else @left,top,width,height and the box's pixels row by row as runs:
//            N (source pixel N, counted row by row from the displayed top left), . (untouched), #RRGGBB (a
//            value that is no single source pixel), each optionally xCOUNT, numbers also N:STEPxCOUNT.
#pragma once

#include <string>
#include <vector>

#include "qorvel32.h"

struct BlitTableCase {
  std::string name;
  char op = 'S';
  std::string picture;
  DWORD rop = SRCCOPY;
  std::string clip = "-";
  int x = 0, y = 0, w = 0, h = 0, xs = 0, ys = 0, ws = 0, hs = 0;
};

struct BlitTableOutcome {
  int result = 0;
  std::string map;
};

// The canvas every case draws on: 32 x 32, 32 bits per pixel, top-down.
constexpr int kBlitTableCanvas = 32;
// The height of every source picture, the line count StretchDIBits reports for it.
constexpr int kBlitTablePictureRows = 5;

// The case's part of a line (up to, not including, " = ").
std::string FormatBlitCase(const BlitTableCase& c);
std::string FormatBlitLine(const BlitTableCase& c, const BlitTableOutcome& outcome);
// False for a line that is no case (empty, a comment starting with '#', or malformed).
bool ParseBlitLine(const std::string& line, BlitTableCase* c, BlitTableOutcome* outcome);

// The length of a picture's pixel data in bytes (0 for an unknown picture).
int BlitPictureDataSize(const std::string& picture);

// Draws the case with this system's GDI and reads back the result. False when the case names an unknown picture
// or its objects could not be made.
bool RunBlitCase(const BlitTableCase& c, BlitTableOutcome* outcome);

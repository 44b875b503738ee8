// What a canvas must show after one cell of a fixture picture was drawn on it, pixel by pixel.
#pragma once

#include "support/canvas.h"
#include "support/fixture_pictures.h"

// `width` x `height` pixels at (left, top) of the canvas taken from picture columns sourceX.. and, from the
// cell's top row down, stored rows topStoredRow, topStoredRow + rowStep, ...; with a transparentIndex of 0 or more
// the pixels of that index show the background instead. Every other pixel of the canvas shows the background.
struct ExpectedCell {
  int left, top, width, height;
  int sourceX;
  int topStoredRow;
  int rowStep;                // -1 for a bottom-up picture, +1 for a top-down one
  int transparentIndex = -1;  // -1: the cell is opaque
};

// One cell drawing of a table of cases: the picture, the grid, and what the canvas must show.
struct CellCase {
  const char* name;
  UINT id;
  int columns, column, rows, row;
  ExpectedCell expected;
};

// The canvas colour before the drawing, at (x, y).
using Background = COLORREF (*)(int x, int y);

void ExpectCanvasShows(const Canvas& canvas, UINT id, const ExpectedCell& cell, Background background);

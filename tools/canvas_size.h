// How big a canvas a drawing gets, whether the command makes it, and whether what it draws lands on it.
#pragma once

#include <string>

#include "canvas.h"

// A canvas takes 4 bytes a pixel; beyond this the command refuses to make it.
constexpr long long kCanvasByteLimit = 1000000000;

// The canvas side that holds a span of side pixels starting at at (a negative point shows less of it); at least 1.
long long NeededSide(int at, long long side);

// "" when the command makes a canvas of width x height, else why not. chosen: the size came from --canvas; a
// size the drawing needs is said as such, with what to do.
std::string CanvasRefusal(long long width, long long height, bool chosen);

// Why one cell (columns, column, rows, row) of a width x height picture (height as a magnitude), drawn at x,y
// on a canvas, shows nothing there; "" when some of it lands, and for grids the library refuses (no columns or
// rows) or that mirror (negative counts).
std::string EmptyCellReason(long long width, long long height, const int cell[4], int x, int y, int canvasWidth,
                            int canvasHeight);

// Why a drawing of width x height at x,y on a canvas that was made to fit it shows only part of it (a negative
// point), or "".
std::string PartlyOutsideReason(long long width, long long height, int x, int y);

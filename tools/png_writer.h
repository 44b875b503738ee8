// PNG encoding of a canvas: libpng where it is built in, Windows' own encoder (WIC) in the Windows command.
#pragma once

#include <cstdio>

#include "canvas.h"

// Writes the canvas as an 8-bit RGB PNG to file; false when the encoder or a write fails.
bool WritePng(std::FILE* file, const Canvas& canvas);

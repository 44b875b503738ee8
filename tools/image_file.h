// Writes a canvas to a picture file, chosen by the name's extension: ".png" (with libpng, compressed; in builds
// that have it) or ".bmp" (32-bit, top-down rows stored bottom-up as BMP readers expect). On failure no file is
// left behind and the reason is returned in one line.
#pragma once

#include <string>

#include "canvas.h"

bool CanWriteImage(const std::string& path, std::string* reason);
bool WriteImage(const std::string& path, const Canvas& canvas, std::string* reason);

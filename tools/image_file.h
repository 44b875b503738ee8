// Writes a canvas to a picture file, chosen by the name's extension: ".png" (libpng, compressed; Windows' own
// encoder in the Windows command) or ".bmp" (32-bit, top-down rows stored bottom-up as BMP readers expect). On
// failure what was there before is left as it was and the reason is returned in one line.
#pragma once

#include <string>

#include "canvas.h"

// The extension of the files a command writes when no name is given.
constexpr char kDefaultImageExtension[] = ".png";

bool CanWriteImage(const std::string& path, std::string* reason);
bool WriteImage(const std::string& path, const Canvas& canvas, std::string* reason);

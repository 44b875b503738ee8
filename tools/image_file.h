// Writes a canvas to a picture file, chosen by the name's extension: ".png" (with libpng, compressed; in builds
// that have it) or ".bmp" (32-bit, top-down rows stored bottom-up as BMP readers expect). On failure no file is
// left behind and the reason is returned in one line.
#pragma once

#include <string>

#include "canvas.h"

// The extension of the files a command writes when no name is given: ".png" where libpng is built in.
#ifdef QORVEL_HAVE_PNG
constexpr char kDefaultImageExtension[] = ".png";
#else
constexpr char kDefaultImageExtension[] = ".bmp";
#endif

bool CanWriteImage(const std::string& path, std::string* reason);
bool WriteImage(const std::string& path, const Canvas& canvas, std::string* reason);

// Writes a canvas to a picture file, in the format its name's extension gives: ".png" (the command's own encoder
// over libdeflate; Windows' own encoder in the Windows command) or ".bmp" (32-bit, top-down rows stored bottom-up
// as BMP readers expect). The name "-" is standard output, PNG unless BMP is asked for. On failure what was there
// before is left as it was and the reason is returned in one line.
#pragma once

#include <string>

#include "canvas.h"

// The extension of the files a command writes when no name is given.
constexpr char kDefaultImageExtension[] = ".png";

enum class ImageFormat { kPng, kBmp };

// The name that means standard output.
constexpr char kStandardOutput[] = "-";

// The format a name asks for; false, with the reason, for a name of neither extension ("-" is PNG).
bool FormatOfName(const std::string& path, ImageFormat* format, std::string* reason);
bool CanWriteImage(const std::string& path, std::string* reason);
// Writes in format, whatever the name's extension.
bool WriteImage(const std::string& path, ImageFormat format, const Canvas& canvas, std::string* reason);
bool WriteImage(const std::string& path, const Canvas& canvas, std::string* reason);

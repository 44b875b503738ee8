// What the command tells a user about a picture file beyond the library's 0 or 1: why a file was refused, and
// what a drawing the library accepted lacks (a file shorter than its header describes).
#pragma once

#include <string>
#include <vector>

#include "bmp_layout.h"
#include "gif_layout.h"

// What the command read of a picture file, as the by-extension exports choose its format: the headers, and of
// the rows or image data only what the picture can need (see ReadPictureReport).
struct PictureReport {
  bool read = false;  // the file was opened and its length known
  bool gif = false;   // by its name's extension
  uint64_t length = 0;
  uint64_t bytesRead = 0;  // from the file
  BmpLayout bmp;
  GifLayout gifLayout;
};

// Reads what a report needs of the file at path, as the file exports judge it: the first bytes of a BMP file and
// the rows its header places, as far as the file holds them (none of a picture larger than the command scans);
// a GIF file's headers, its first image's data as far as its pixels reach, and a bounded walk beyond.
PictureReport ReadPictureReport(const std::string& path);

// Why a by-extension export refused the file at path, in one line naming it as name: its name, or what its
// headers say by the rule of that export (measuring: QDIB_GetFileInfo; else QDIB_DrawFile).
std::string FileRefusal(const char* exportName, const std::string& path, const std::string& name, bool measuring);
// The same for a BMP file image refused by a memory export.
std::string MemoryImageRefusal(const char* exportName, const std::string& name, const BmpLayout& image,
                               bool measuring);

// Warnings (each one line, without the "qorvel: warning: " in front) about a file the library drew, named as
// name: rows the file does not hold; what the drawing drops (a GIF's later images and transparency, a BMP's
// alpha); why GDI drew nothing of a header the library takes (blank: the canvas is as it was).
std::vector<std::string> DrawnFileWarnings(const std::string& name, const PictureReport& report, bool blank);

// Whether a name ends in ".gif" (any case), the by-extension exports' rule.
bool HasGifName(const std::string& path);

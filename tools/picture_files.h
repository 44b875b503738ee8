// What qorvel reads of pictures itself, beside the library: whole files, the extent a BMP memory image must
// have, and the header of a bitmap resource. Every read is bounded by what the file or resource holds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bmp_layout.h"
#include "qorvel32.h"

// Opens a picture file or module as the library opens files: regular files only, never waiting on a FIFO, a
// pipe or a device. Null, with the reason in one line, otherwise.
std::FILE* OpenPictureFile(const std::string& path, std::string* reason);
// Whether OpenPictureFile opens the file; else the reason.
bool CheckReadable(const std::string& path, std::string* reason);
// A BMP file image for the memory exports: the bytes of the file that they read by their own rules (as far as
// bfSize where it covers the headers, else as far as the header describes), and its layout by those rules.
struct MemoryImage {
  std::vector<unsigned char> bytes;  // empty when the layout says the exports would read past the file
  BmpLayout layout;
};
// Reads a memory image from a file, no more of it than the exports read and at most maxBytes; false, with the
// reason, when the file cannot be read or the image is larger.
bool ReadMemoryImage(const std::string& path, uint64_t maxBytes, MemoryImage* image, std::string* reason);

struct ResourceHeader {
  int bitCount = 0;
  int colourCount = 0;  // entries of the colour table
};
// Depth and colour count of a bitmap resource of a module; false when it is missing or shorter than a header.
bool ReadResourceHeader(HMODULE module, UINT resourceId, ResourceHeader* header);

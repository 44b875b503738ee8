// What qorvel reads of pictures itself, beside the library: whole files, the extent a BMP memory image must
// have, and the header of a bitmap resource. Every read is bounded by what the file or resource holds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "qorvel32.h"

// Opens a picture file or module as the library opens files: regular files only, never waiting on a FIFO, a
// pipe or a device. Null, with the reason in one line, otherwise.
std::FILE* OpenPictureFile(const std::string& path, std::string* reason);
// Whether OpenPictureFile opens the file; else the reason.
bool CheckReadable(const std::string& path, std::string* reason);
// Reads a whole picture file of at most maxBytes; false, with the reason, when it cannot.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* reason);
// The bytes a BMP file image must hold for QBMP_DrawMemFile to read all it describes (header, colour table,
// pixel rows, where the header places them); more than the image holds when the header itself is cut short.
unsigned long long BmpMemoryImageExtent(const std::vector<unsigned char>& image);

struct ResourceHeader {
  int bitCount = 0;
  int colourCount = 0;  // entries of the colour table
};
// Depth and colour count of a bitmap resource of a module; false when it is missing or shorter than a header.
bool ReadResourceHeader(HMODULE module, UINT resourceId, ResourceHeader* header);

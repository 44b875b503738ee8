// What the command tells a user about a picture file beyond the library's 0 or 1: why a file was refused, and
// what a drawing the library accepted lacks (a file shorter than its header describes).
#pragma once

#include <string>
#include <vector>

// The bytes of a file the command looks at: the first maxBytes, and whether that was all of it.
struct FileBytes {
  std::vector<unsigned char> bytes;
  bool whole = false;
};
FileBytes ReadFileStart(const std::string& path, size_t maxBytes);

// Why a by-extension export refused the file at path, in one line naming it as name: its name, or what its
// headers say.
std::string FileRefusal(const char* exportName, const std::string& path, const std::string& name);
// The same for a BMP file image refused by a memory export.
std::string MemoryImageRefusal(const char* exportName, const std::string& name,
                               const std::vector<unsigned char>& image);

// Warnings (each one line, without the "qorvel: warning: " in front) about a file the library drew, named as
// name: rows the file does not hold; what the drawing drops (a GIF's later images and transparency, a BMP's
// alpha); a header the command finds unsound when nothing was drawn (blank: the canvas is as it was).
std::vector<std::string> DrawnFileWarnings(const std::string& path, const std::string& name, const FileBytes& file,
                                           bool blank);

// Whether a name ends in ".gif" (any case), the by-extension exports' rule.
bool HasGifName(const std::string& path);

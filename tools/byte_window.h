// Bytes of a picture file read where they are asked for, through one window of fixed size: what the command
// reads of a file is bounded by what its questions reach, and what it holds by the window, whatever the file's
// length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct ByteWindow {
  std::FILE* file;  // open for reading; the window does not close it
  uint64_t length;  // of the file, when it was opened
  std::vector<unsigned char> buffer;
  uint64_t bufferStart;
  uint64_t bytesRead;  // from the file so far
};

// A window over an open file of the given length.
ByteWindow WindowOver(std::FILE* file, uint64_t length);

// The byte at a file offset, or -1 past the end (or where the file cannot be read).
int ByteAt(ByteWindow* window, uint64_t at);

// count bytes from a file offset into out; false when the file ends first.
bool CopyBytes(ByteWindow* window, uint64_t at, uint64_t count, unsigned char* out);

// count bytes from a file offset, read straight from the file past the window; fewer when the file ends first.
std::vector<unsigned char> ReadRange(ByteWindow* window, uint64_t at, uint64_t count);

// The length of an open file (its position left at the start), or false.
bool FileLength(std::FILE* file, uint64_t* length);

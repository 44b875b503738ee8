// The two families of platform file functions that the BMP drawing exports read through, as tables, so that one
// reading routine serves both exports.
#pragma once

#include <cstdint>

#include "qorvel32.h"

// An open file of either family: a kernel HANDLE or a 16-bit-compatible HFILE, carried as an integer.
using BmpFile = intptr_t;

struct BmpFileFunctions {
  // Opens an existing file for reading; false when the platform refuses.
  bool (*open)(LPCSTR path, BmpFile* file);
  // Reads exactly count bytes; false when the read fails or delivers fewer.
  bool (*readExactly)(BmpFile file, void* buffer, uint32_t count);
  // Reads up to count bytes and says how many arrived (0 when the read fails).
  uint32_t (*readUpTo)(BmpFile file, void* buffer, uint32_t count);
  // The file's length in bytes, leaving the position where it was; false when the platform cannot tell.
  bool (*length)(BmpFile file, uint64_t* bytes);
  // Moves to a position from the start of the file, within its length; false when the platform refuses.
  bool (*seek)(BmpFile file, uint64_t position);
  void (*close)(BmpFile file);
};

// CreateFileA, ReadFile, GetFileSize, SetFilePointer, CloseHandle.
extern const BmpFileFunctions kKernelFileFunctions;
// _lopen, _lread, _hread, _llseek, _lclose.
extern const BmpFileFunctions kCompatFileFunctions;

// Opening the files that the path-taking exports read: regular files only, so that no call waits on a FIFO, a
// pipe or a device that has nothing to say.
#pragma once

#include <cstdio>

#include "qorvel32.h"

// A regular file opened for reading as raw bytes, the caller's to fclose; null when it cannot be opened or is no
// regular file (a FIFO, a pipe, a device, a folder). The name is taken as the system spells names. Opening never
// waits for a writer.
std::FILE* OpenRegularFileStream(const char* path);

// Whether an open file handle reads from a file on a disk, not from a pipe or a device, whose reads may wait
// without end.
bool IsDiskFile(HANDLE file);

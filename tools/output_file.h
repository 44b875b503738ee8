// A file the command writes whole or not at all. A regular file (new, or there before) is written to a
// temporary file beside it and renamed over it only once every byte is written, so a failed write leaves what
// was there; through a symbolic link it is the link's target that is replaced, and the link stays. Anything else
// (a device, a pipe) is written in place and never removed.
#pragma once

#include <cstdio>
#include <string>

struct OutputFile {
  std::FILE* stream = nullptr;
  std::string path;       // as the user named it, for messages
  std::string target;     // the file that ends up written
  std::string temporary;  // "" when writing in place
};

// Opens the output; false, with the reason, when it cannot be made.
bool OpenOutput(const std::string& path, OutputFile* out, std::string* reason);
// Closes it; when written, puts it in place; else removes only what the command made. False, with the reason
// (writeError: the errno of a failed write, or 0), when not written or not put in place.
bool CloseOutput(OutputFile* out, bool written, int writeError, std::string* reason);

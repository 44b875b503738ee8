// Pictures from standard input and to standard output. The library reads files by name, so a picture from
// standard input is first written to a temporary file of its own, named by what the bytes are.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads standard input whole, up to maxBytes; false, with the reason, when it cannot or holds more.
bool ReadStandardInput(size_t maxBytes, std::vector<unsigned char>* bytes, std::string* reason);

// Writes bytes to a new temporary file whose name ends in extension (".bmp"); false, with the reason, when it
// cannot. The caller removes it with RemoveTemporaryFile.
bool WriteTemporaryFile(const std::vector<unsigned char>& bytes, const std::string& extension, std::string* path,
                        std::string* reason);
void RemoveTemporaryFile(const std::string& path);

// Reads standard input (up to 256 MB) into a temporary file named by what it holds: .bmp or .gif, or .dll for a
// module (module: a resource is asked for). The exit status: kDone with the file's name in path, or the status
// of the failure, said.
int SpillStandardInput(bool module, std::string* path);

// Standard output as a stream of raw bytes (Windows would otherwise turn each "\n" into "\r\n").
std::FILE* BinaryStandardOutput();

// Whether standard error is a terminal (where a progress line can be redrawn).
bool StandardErrorIsTerminal();

// Pictures from standard input and to standard output. The library reads files by name, so a picture from
// standard input is first written to a temporary file of its own, named by what the bytes are.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Appends what standard input holds to bytes until it ends or bytes holds `until` of them, and no more than
// maxBytes; false, with the reason, when it cannot or holds more than maxBytes.
bool ReadStandardInput(size_t until, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* reason);

// Writes bytes to a new temporary file whose name ends in extension (".bmp"); false, with the reason, when it
// cannot. The caller removes it with RemoveTemporaryFile.
bool WriteTemporaryFile(const std::vector<unsigned char>& bytes, const std::string& extension, std::string* path,
                        std::string* reason);
void RemoveTemporaryFile(const std::string& path);

// Reads standard input into a temporary file named by what it holds: .bmp or .gif, or .dll for a module
// (module: a resource is asked for). Of a BMP file, no more than the library and the command read of it; of a
// GIF file, as far as the library's walk and the command's count of images go; of a module, up to 256 MB; of
// bytes that start as no BMP or GIF file, their first bytes only. The exit status: kDone with the file's name in
// path, or the status of the failure, said.
int SpillStandardInput(bool module, std::string* path);

// Standard output as a stream of raw bytes (Windows would otherwise turn each "\n" into "\r\n").
std::FILE* BinaryStandardOutput();

// Whether standard error is a terminal (where a progress line can be redrawn).
bool StandardErrorIsTerminal();

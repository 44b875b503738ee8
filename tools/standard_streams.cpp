// Standard input and output for pictures.
#include "standard_streams.h"

#include "bmp_layout.h"
#include "command_line.h"
#include "gif_layout.h"
#include "new_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <unistd.h>

#include <cstdlib>
#endif

bool ReadStandardInput(size_t until, size_t maxBytes, std::vector<unsigned char>* bytes, std::string* reason) {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  unsigned char block[65536];
  size_t got = 0;
  while (bytes->size() < until &&
         (got = std::fread(block, 1, std::min(sizeof block, until - bytes->size()), stdin)) > 0) {
    if (bytes->size() + got > maxBytes) {
      *reason = "standard input holds more than the " + std::to_string(maxBytes >> 20) + " MB the command reads";
      return false;
    }
    bytes->insert(bytes->end(), block, block + got);
  }
  if (std::ferror(stdin)) {
    *reason = std::string("cannot read standard input: ") + std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

// A new temporary file whose name ends in extension, open for writing; null, with the reason, when it cannot be
// made.
std::FILE* CreateTemporaryFile(const std::string& extension, std::string* path, std::string* reason) {
#ifdef _WIN32
  char folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof folder, folder);
  const std::string base = length > 0 && length < sizeof folder ? std::string(folder, length) : std::string(".\\");
#else
  const char* folder = std::getenv("TMPDIR");
  const std::string base = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/";
#endif
  std::FILE* file = CreateNewFile(base + "qorvel-", extension, path);
  if (file == nullptr) {
    *reason = std::string("cannot make a temporary file for standard input: ") + std::strerror(errno);
  }
  return file;
}

// Closes the file; false, with the reason and the file removed, when it or the writes to it (written) failed.
bool FinishTemporaryFile(std::FILE* file, bool written, const std::string& path, std::string* reason) {
  const int error = errno;
  if (std::fclose(file) != 0 || !written) {
    RemoveTemporaryFile(path);
    *reason = std::string("cannot write a temporary file for standard input: ") + std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace

bool WriteTemporaryFile(const std::vector<unsigned char>& bytes, const std::string& extension, std::string* path,
                        std::string* reason) {
  std::FILE* file = CreateTemporaryFile(extension, path, reason);
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return FinishTemporaryFile(file, written, *path, reason);
}

void RemoveTemporaryFile(const std::string& path) { std::remove(path.c_str()); }

namespace {

// Standard input as a GIF stream's source: the bytes already read first, then more; each byte given is written to
// file as it goes, so that nothing but the stream's buffer is held.
struct InputCollector {
  const std::vector<unsigned char>* start;
  std::FILE* file;
  uint64_t at;
  uint64_t maxBytes;
  bool tooLong;
  bool written;
};

// Fewer bytes than asked for end the stream: they are given only at the end of the input.
size_t CollectInput(void* source, uint8_t* destination, size_t count) {
  InputCollector& c = *static_cast<InputCollector*>(source);
  size_t given = 0;
  if (c.at < c.start->size()) {
    given = static_cast<size_t>(std::min<uint64_t>(count, c.start->size() - c.at));
    std::memcpy(destination, c.start->data() + c.at, given);
  }
  while (given < count) {
    const size_t got = std::fread(destination + given, 1, count - given, stdin);
    if (got == 0) break;
    given += got;
  }
  if (c.at + given > c.maxBytes) {
    c.tooLong = true;
    return 0;
  }
  c.written = c.written && std::fwrite(destination, 1, given, c.file) == given;
  c.at += given;
  return given;
}

}  // namespace

int SpillStandardInput(bool module, std::string* path) {
  constexpr size_t kLimit = 256u << 20;
  std::string reason;
  std::vector<unsigned char> bytes;
  if (!ReadStandardInput(kBmpStartBytes, kLimit, &bytes, &reason)) return Fail(kSystemError, reason);
  // The library tells the formats apart by the name's extension, so the file takes the one its bytes call for.
  const std::string kind = OtherFormat(bytes.data(), bytes.size());
  size_t until = kLimit + 1;  // a module: to its end
  if (!module && kind == "a BMP file") {
    until = static_cast<size_t>(std::min<uint64_t>(BmpFileNeedAtMost(bytes.data(), bytes.size()), kLimit + 1));
  } else if (!module) {
    until = 0;  // a GIF is read below, anything else refused from its first bytes
  }
  if (bytes.size() == kBmpStartBytes && !ReadStandardInput(until, kLimit, &bytes, &reason)) {
    return Fail(kSystemError, reason);
  }
  if (!module && kind == "a GIF file" && bytes.size() == kBmpStartBytes) {
    // As far as the library's walk through the file goes, and the command's count of the images after the first.
    std::FILE* file = CreateTemporaryFile(".gif", path, &reason);
    if (file == nullptr) return Fail(kSystemError, reason);
    InputCollector collector{&bytes, file, 0, kLimit, false, true};
    ReadGifLayoutFrom(CollectInput, &collector, kLimit);
    const std::string readFault = std::ferror(stdin) ? std::string("cannot read standard input: ") +
                                                           std::strerror(errno)
                                  : collector.tooLong ? "standard input holds more than the " +
                                                            std::to_string(kLimit >> 20) + " MB the command reads"
                                                      : "";
    if (!FinishTemporaryFile(file, collector.written, *path, &reason)) return Fail(kSystemError, reason);
    if (!readFault.empty()) {
      RemoveTemporaryFile(*path);
      return Fail(kSystemError, readFault);
    }
    return kDone;
  }
  const std::string extension = module                 ? ".dll"
                                : kind == "a BMP file" ? ".bmp"
                                : kind == "a GIF file" ? ".gif"
                                                       : "";
  if (extension.empty()) {
    const std::string holds = kind.empty() ? std::string("neither a BMP nor a GIF file") : kind;
    return Fail(kRefused, "standard input holds " + holds + "; the command reads BMP and GIF files from it");
  }
  if (!WriteTemporaryFile(bytes, extension, path, &reason)) return Fail(kSystemError, reason);
  return kDone;
}

std::FILE* BinaryStandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return stdout;
}

bool StandardErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

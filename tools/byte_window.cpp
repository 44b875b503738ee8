// A file read through one window that moves where the reads go.
#include "byte_window.h"

#include <algorithm>

namespace {

// Serves single bytes from a buffer refilled at the asked offset whenever that offset lies outside
// it, so a forward scan reads the file once per 64 KiB. ReadRange goes around the buffer and
// empties it, and bytesRead adds up what both paths took.
constexpr uint64_t kWindowBytes = 64 * 1024;

bool SeekTo(std::FILE* file, uint64_t at) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<long long>(at), SEEK_SET) == 0;
#else
  return fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0;
#endif
}

}  // namespace

ByteWindow WindowOver(std::FILE* file, uint64_t length) { return ByteWindow{file, length, {}, 0, 0}; }

int ByteAt(ByteWindow* window, uint64_t at) {
  if (at >= window->length) return -1;
  // An emptied buffer has size 0, so it fails this test and is refilled; the first comparison
  // keeps the unsigned subtraction from wrapping.
  if (at < window->bufferStart || at - window->bufferStart >= window->buffer.size()) {
    window->buffer.resize(kWindowBytes);
    window->bufferStart = at;
    size_t got = 0;
    if (SeekTo(window->file, at)) got = std::fread(window->buffer.data(), 1, window->buffer.size(), window->file);
    // Cutting the buffer to what arrived keeps its size equal to its valid bytes after a short or
    // failed read.
    window->buffer.resize(got);
    window->bytesRead += got;
    if (got == 0) return -1;
  }
  return window->buffer[static_cast<size_t>(at - window->bufferStart)];
}

bool CopyBytes(ByteWindow* window, uint64_t at, uint64_t count, unsigned char* out) {
  for (uint64_t i = 0; i < count; ++i) {
    const int byte = ByteAt(window, at + i);
    if (byte < 0) return false;
    out[i] = static_cast<unsigned char>(byte);
  }
  return true;
}

std::vector<unsigned char> ReadRange(ByteWindow* window, uint64_t at, uint64_t count) {
  std::vector<unsigned char> bytes;
  if (at >= window->length || !SeekTo(window->file, at)) return bytes;
  // Clamped before allocating: at offset 90 of a 100-byte file, a count of 50 takes 10.
  bytes.resize(static_cast<size_t>(std::min(count, window->length - at)));
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), window->file));
  window->bytesRead += bytes.size();
  window->buffer.clear();  // the file's position moved
  return bytes;
}

bool FileLength(std::FILE* file, uint64_t* length) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return false;
  const long long end = _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(file);
#endif
  if (end < 0 || !SeekTo(file, 0)) return false;
  *length = static_cast<uint64_t>(end);
  return true;
}

// The GIF stream over a file: C stdio behind the stream's read function.
#include "gif/gif_stream.h"

namespace {

// The file's position and length through the 64-bit calls of either C runtime; false when it cannot seek.
bool FilePositionAndLength(FILE* file, int64_t* position, int64_t* length) {
#ifdef _WIN32
  *position = _ftelli64(file);
  if (*position < 0 || _fseeki64(file, 0, SEEK_END) != 0) return false;
  *length = _ftelli64(file);
  return _fseeki64(file, *position, SEEK_SET) == 0 && *length >= *position;
#else
  *position = ftello(file);
  if (*position < 0 || fseeko(file, 0, SEEK_END) != 0) return false;
  *length = ftello(file);
  return fseeko(file, static_cast<off_t>(*position), SEEK_SET) == 0 && *length >= *position;
#endif
}

size_t ReadFromFile(void* file, uint8_t* destination, size_t count) {
  return fread(destination, 1, count, static_cast<FILE*>(file));
}

}  // namespace

bool OpenGifFileStream(GifStream* stream, FILE* file) {
  int64_t position = 0, length = 0;
  const bool known = file && FilePositionAndLength(file, &position, &length);
  OpenGifSourceStream(stream, ReadFromFile, file, known ? static_cast<uint64_t>(length - position) : 0);
  return known;
}

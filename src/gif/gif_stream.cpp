// The buffered byte source of the GIF reader.
#include "gif/gif_stream.h"

void OpenGifMemoryStream(GifStream* stream, const void* bytes, size_t size) {
  stream->next = static_cast<const uint8_t*>(bytes);
  stream->end = stream->next + (bytes ? size : 0);
  stream->file = nullptr;
  stream->fileBytesLeft = 0;
}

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

}  // namespace

bool OpenGifFileStream(GifStream* stream, FILE* file) {
  stream->next = stream->buffer;
  stream->end = stream->buffer;
  stream->file = file;
  int64_t position = 0, length = 0;
  const bool known = file && FilePositionAndLength(file, &position, &length);
  stream->fileBytesLeft = known ? static_cast<uint64_t>(length - position) : 0;
  return known;
}

bool GifRefill(GifStream* stream) {
  if (!stream->file || stream->fileBytesLeft == 0) return false;
  size_t want = sizeof stream->buffer;
  if (stream->fileBytesLeft < want) want = static_cast<size_t>(stream->fileBytesLeft);
  const size_t got = fread(stream->buffer, 1, want, stream->file);
  stream->fileBytesLeft -= got;
  // A file cut shorter since it was opened ends where its bytes end.
  if (got < want) stream->fileBytesLeft = 0;
  stream->next = stream->buffer;
  stream->end = stream->buffer + got;
  return got > 0;
}

uint64_t GifBytesLeft(const GifStream* stream) {
  return static_cast<uint64_t>(stream->end - stream->next) + stream->fileBytesLeft;
}

bool GifRead(GifStream* stream, void* destination, size_t size) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  while (size > 0) {
    if (stream->next == stream->end && !GifRefill(stream)) return false;
    size_t take = static_cast<size_t>(stream->end - stream->next);
    if (take > size) take = size;
    memcpy(out, stream->next, take);
    stream->next += take;
    out += take;
    size -= take;
  }
  return true;
}

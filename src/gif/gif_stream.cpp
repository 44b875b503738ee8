// The buffered byte source of the GIF reader.
#include "gif/gif_stream.h"

void OpenGifMemoryStream(GifStream* stream, const void* bytes, size_t size) {
  stream->next = static_cast<const uint8_t*>(bytes);
  stream->end = stream->next + (bytes ? size : 0);
  stream->file = nullptr;
}

void OpenGifFileStream(GifStream* stream, FILE* file) {
  stream->next = stream->buffer;
  stream->end = stream->buffer;
  stream->file = file;
}

bool GifRefill(GifStream* stream) {
  if (!stream->file) return false;
  const size_t got = fread(stream->buffer, 1, sizeof stream->buffer, stream->file);
  stream->next = stream->buffer;
  stream->end = stream->buffer + got;
  return got > 0;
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

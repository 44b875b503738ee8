// The buffered byte source of the GIF reader.
#include "gif/gif_stream.h"

// Hands out a GIF's bytes through one window, from next to end, whether they lie in the caller's
// memory or come from a read function. An opener must run first; GifRead then copies from the
// window and calls GifRefill when it is empty. A memory stream has a null read, so its refill
// fails and the window is all it gives.
void OpenGifMemoryStream(GifStream* stream, const void* bytes, size_t size) {
  stream->next = static_cast<const uint8_t*>(bytes);
  stream->end = stream->next + (bytes ? size : 0);
  stream->read = nullptr;
  stream->source = nullptr;
  stream->sourceBytesLeft = 0;
}

void OpenGifSourceStream(GifStream* stream, GifSourceRead read, void* source, uint64_t bytes) {
  stream->next = stream->buffer;
  stream->end = stream->buffer;
  stream->read = read;
  stream->source = source;
  stream->sourceBytesLeft = read ? bytes : 0;
}

bool GifRefill(GifStream* stream) {
  if (!stream->read || stream->sourceBytesLeft == 0) return false;
  size_t want = sizeof stream->buffer;
  // With 20000 bytes left, one refill asks for 16384 and the next for 3616.
  if (stream->sourceBytesLeft < want) want = static_cast<size_t>(stream->sourceBytesLeft);
  const size_t got = stream->read(stream->source, stream->buffer, want);
  stream->sourceBytesLeft -= got;
  // A source cut shorter since it was opened ends where its bytes end.
  if (got < want) stream->sourceBytesLeft = 0;
  // The buffer is reused from its start, so refill only once next has reached end.
  stream->next = stream->buffer;
  stream->end = stream->buffer + got;
  return got > 0;
}

uint64_t GifBytesLeft(const GifStream* stream) {
  return static_cast<uint64_t>(stream->end - stream->next) + stream->sourceBytesLeft;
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

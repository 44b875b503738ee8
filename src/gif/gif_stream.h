// The byte source that the GIF reader reads: a file through C stdio, or bytes already in memory, buffered so
// that the hot paths take bytes without a call per byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

struct GifStream {
  const uint8_t* next;  // next unread byte
  const uint8_t* end;   // end of the bytes at hand
  FILE* file;           // refills the buffer; null for bytes in memory
  // Bytes of the file still to be read into the buffer: what the file held after the stream's position when the
  // stream was opened. A file that another program keeps appending to is read no further than that.
  uint64_t fileBytesLeft;
  uint8_t buffer[16384];
};

// A stream over size bytes that stay the caller's and must outlive the stream.
void OpenGifMemoryStream(GifStream* stream, const void* bytes, size_t size);

// A stream over a file opened for reading as raw bytes, from its position to what its end was at this moment;
// the file stays the caller's to close. False, with a stream that reads nothing, when the file cannot tell its
// length.
bool OpenGifFileStream(GifStream* stream, FILE* file);

// Reads more of the file into the buffer; false at the end of the file or of the memory bytes.
bool GifRefill(GifStream* stream);

// Bytes not yet read: those in the buffer and those of the file after them, as far as the stream reads.
uint64_t GifBytesLeft(const GifStream* stream);

// Reads exactly size bytes; false when fewer were left, which are consumed all the same.
bool GifRead(GifStream* stream, void* destination, size_t size);

// Reads one byte; false at the end.
inline bool GifReadByte(GifStream* stream, uint8_t* byte) {
  if (stream->next == stream->end && !GifRefill(stream)) return false;
  *byte = *stream->next++;
  return true;
}

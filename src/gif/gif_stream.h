// The byte source that the GIF reader reads: bytes already in memory, or bytes that a read function hands over
// (a file, or whatever the caller reads from), buffered so that the hot paths take bytes without a call per byte.
// The stream itself reads no file and calls nothing of the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Reads up to count bytes into destination and returns how many it read; fewer end the source.
using GifSourceRead = size_t (*)(void* source, uint8_t* destination, size_t count);

struct GifStream {
  const uint8_t* next;  // next unread byte
  const uint8_t* end;   // end of the bytes at hand
  GifSourceRead read;   // refills the buffer; null for bytes in memory
  void* source;         // handed to read
  // Bytes of the source still to be read into the buffer, fixed when the stream was opened: a file that another
  // program keeps appending to is read no further than it reached then.
  uint64_t sourceBytesLeft;
  uint8_t buffer[16384];
};

// A stream over size bytes that stay the caller's and must outlive the stream.
void OpenGifMemoryStream(GifStream* stream, const void* bytes, size_t size);

// A stream over the bytes bytes that read gives from source, which stays the caller's.
void OpenGifSourceStream(GifStream* stream, GifSourceRead read, void* source, uint64_t bytes);

// A stream over a file opened for reading as raw bytes, from its position to what its end was at this moment;
// the file stays the caller's to close. False, with a stream that reads nothing, when the file cannot tell its
// length. (gif_file_stream.cpp: the one part of the stream that reads a file.)
bool OpenGifFileStream(GifStream* stream, FILE* file);

// Reads more of the source into the buffer; false at the end of the source or of the memory bytes.
bool GifRefill(GifStream* stream);

// Bytes not yet read: those in the buffer and those of the source after them, as far as the stream reads.
uint64_t GifBytesLeft(const GifStream* stream);

// Reads exactly size bytes; false when fewer were left, which are consumed all the same.
bool GifRead(GifStream* stream, void* destination, size_t size);

// Reads one byte; false at the end.
inline bool GifReadByte(GifStream* stream, uint8_t* byte) {
  if (stream->next == stream->end && !GifRefill(stream)) return false;
  *byte = *stream->next++;
  return true;
}

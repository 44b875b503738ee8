// The one reader of little-endian fields from outside input: a cursor over bytes held in memory that checks
// before it advances. A read that would pass the end fails, and leaves the cursor and the out-value as they were.
// Header-only and free of the rest of the library, so that the platform layer's file readers use it too.
#pragma once

#include <cstddef>
#include <cstdint>

struct ByteCursor {
  const uint8_t* bytes;
  uint64_t size;
  uint64_t offset;  // next byte to read; never past size
};

inline ByteCursor CursorOver(const uint8_t* bytes, uint64_t size) { return ByteCursor{bytes, size, 0}; }

inline bool CursorHas(const ByteCursor& cursor, uint64_t count) { return cursor.size - cursor.offset >= count; }

// Moves to an offset from the start; false (and no move) past the end.
inline bool CursorSeek(ByteCursor* cursor, uint64_t offset) {
  if (offset > cursor->size) return false;
  cursor->offset = offset;
  return true;
}

inline bool CursorSkip(ByteCursor* cursor, uint64_t count) {
  if (!CursorHas(*cursor, count)) return false;
  cursor->offset += count;
  return true;
}

inline bool ReadU8(ByteCursor* cursor, uint8_t* out) {
  if (!CursorHas(*cursor, 1)) return false;
  *out = cursor->bytes[cursor->offset++];
  return true;
}

inline bool ReadLe16(ByteCursor* cursor, uint16_t* out) {
  if (!CursorHas(*cursor, 2)) return false;
  const uint8_t* p = cursor->bytes + cursor->offset;
  *out = static_cast<uint16_t>(p[0] | p[1] << 8);
  cursor->offset += 2;
  return true;
}

inline bool ReadLe32(ByteCursor* cursor, uint32_t* out) {
  if (!CursorHas(*cursor, 4)) return false;
  const uint8_t* p = cursor->bytes + cursor->offset;
  *out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
  cursor->offset += 4;
  return true;
}

// Reads at an offset of bytes of a known size, for the fields that lie at fixed places: false unless the whole
// field lies inside the bytes.
inline bool ReadLe16At(const uint8_t* bytes, uint64_t size, uint64_t offset, uint16_t* out) {
  ByteCursor cursor = CursorOver(bytes, size);
  return CursorSeek(&cursor, offset) && ReadLe16(&cursor, out);
}

inline bool ReadLe32At(const uint8_t* bytes, uint64_t size, uint64_t offset, uint32_t* out) {
  ByteCursor cursor = CursorOver(bytes, size);
  return CursorSeek(&cursor, offset) && ReadLe32(&cursor, out);
}

// Builds small PE32 and PE32+ files with a resource section from a list of resources, for tests that need names,
// languages or layouts that the fixture DLLs do not have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A resource type or name: a number, or (name not empty) a name string.
struct PeKeySpec {
  uint16_t id;
  std::string name;
};

struct PeResourceSpec {
  PeKeySpec type;
  PeKeySpec name;
  uint16_t language;
  std::vector<uint8_t> data;
};

// A file with one section, ".rsrc" at address 0x1000 and file offset 0x200, holding the resource tree (named
// entries before numbered ones in every directory, each resource under its type and name in list order) followed
// by the data. With no resources the resource data directory is left empty.
std::vector<uint8_t> BuildPe(bool pe32Plus, const std::vector<PeResourceSpec>& resources);

// Little-endian fields of a byte vector, for tests that take files apart or damage them.
uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t offset);
uint16_t GetU16(const std::vector<uint8_t>& bytes, size_t offset);
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void PutU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);

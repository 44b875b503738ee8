// The PE resource reader: every field is read through a bounds check against the file, every offset is added in
// 64 bits, and the whole resource tree is walked once when the file is opened, so lookups meet only checked parts.
#include "kernel/pe_resources.h"

#include <cstring>

#include "dib/byte_cursor.h"

namespace qp {
namespace {

// Header layout (offsets from the start of each structure).
constexpr uint32_t kDosHeaderSize = 64;
constexpr uint32_t kDosNewHeaderOffset = 0x3C;  // e_lfanew
constexpr uint32_t kFileHeaderSize = 20;         // after the 4-byte "PE\0\0"
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr uint32_t kResourceDirectoryIndex = 2;

// Resource tree layout.
constexpr uint32_t kDirectoryHeaderSize = 16;
constexpr uint32_t kDirectoryEntrySize = 8;
constexpr uint32_t kDataEntrySize = 16;
constexpr uint32_t kHighBit = 0x80000000u;
constexpr int kLevels = 3;  // type, name, language

// Directory entries a tree may have in all, counting shared directories once per path that reaches them; far
// more than any real module, and small enough that a hostile tree of shared directories is walked quickly.
constexpr uint32_t kEntryBudget = 1u << 20;

// Reads from the resource directory: offsets relative to its root, bounded by the end of its section.
bool ResourceU16(const PeImage& image, uint64_t relative, uint16_t* out) {
  return ReadLe16At(image.bytes, image.resourceEnd, image.resourceOffset + relative, out);
}

bool ResourceU32(const PeImage& image, uint64_t relative, uint32_t* out) {
  return ReadLe32At(image.bytes, image.resourceEnd, image.resourceOffset + relative, out);
}

bool ResourceRangeFits(const PeImage& image, uint64_t relative, uint64_t length) {
  uint64_t start = image.resourceOffset + relative;
  return start <= image.resourceEnd && image.resourceEnd - start >= length;
}

// The number of entries of the directory at a relative offset, with the entries checked to lie in the span.
bool DirectoryEntryCount(const PeImage& image, uint32_t directory, uint32_t* count) {
  uint16_t named = 0;
  uint16_t numbered = 0;
  if (!ResourceU16(image, uint64_t{directory} + 12, &named) || !ResourceU16(image, uint64_t{directory} + 14, &numbered))
    return false;
  *count = uint32_t{named} + numbered;
  return ResourceRangeFits(image, directory, kDirectoryHeaderSize + uint64_t{*count} * kDirectoryEntrySize);
}

bool ReadEntry(const PeImage& image, uint32_t directory, uint32_t index, uint32_t* nameField, uint32_t* dataField) {
  uint64_t entry = uint64_t{directory} + kDirectoryHeaderSize + uint64_t{index} * kDirectoryEntrySize;
  return ResourceU32(image, entry, nameField) && ResourceU32(image, entry + 4, dataField);
}

// A name string: a 16-bit length followed by that many UTF-16 units, inside the span.
bool NameStringFits(const PeImage& image, uint32_t relative, uint16_t* length) {
  return ResourceU16(image, relative, length) && ResourceRangeFits(image, relative, 2 + uint64_t{*length} * 2);
}

char UpperAscii(uint32_t c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

bool NameMatches(const PeImage& image, uint32_t relative, const char* name) {
  uint16_t length = 0;
  if (!NameStringFits(image, relative, &length)) return false;
  if (strnlen(name, uint64_t{length} + 1) != length) return false;
  for (uint32_t i = 0; i < length; ++i) {
    uint16_t unit = 0;
    if (!ResourceU16(image, uint64_t{relative} + 2 + 2 * uint64_t{i}, &unit)) return false;
    uint32_t wanted = static_cast<unsigned char>(name[i]);
    if (unit > 0x7F || wanted > 0x7F) {
      if (unit != wanted) return false;
    } else if (UpperAscii(unit) != UpperAscii(wanted)) {
      return false;
    }
  }
  return true;
}

bool EntryMatches(const PeImage& image, uint32_t nameField, const PeResourceKey& key) {
  if (key.name == nullptr) return (nameField & kHighBit) == 0 && nameField == key.id;
  return (nameField & kHighBit) != 0 && NameMatches(image, nameField & ~kHighBit, key.name);
}

// The data field of the first entry of a directory that matches a key.
bool FindEntry(const PeImage& image, uint32_t directory, const PeResourceKey& key, uint32_t* dataField) {
  uint32_t count = 0;
  if (!DirectoryEntryCount(image, directory, &count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameField = 0;
    if (!ReadEntry(image, directory, i, &nameField, dataField)) return false;
    if (EntryMatches(image, nameField, key)) return true;
  }
  return false;
}

// A data entry: the data's relative virtual address and size, mapped into the file.
bool ReadDataEntry(const PeImage& image, uint32_t relative, PeResourceData* data) {
  uint32_t rva = 0;
  uint32_t size = 0;
  if (!ResourceRangeFits(image, relative, kDataEntrySize) || !ResourceU32(image, relative, &rva) ||
      !ResourceU32(image, uint64_t{relative} + 4, &size))
    return false;
  uint32_t offset = 0;
  if (!PeRvaToOffset(image, rva, size, &offset)) return false;
  data->offset = offset;
  data->size = size;
  return true;
}

struct TreeWalk {
  uint32_t budget = kEntryBudget;
  uint32_t path[kLevels] = {};  // the directories from the root down to the one being checked
};

// Checks a directory at a level of the tree and everything below it.
bool CheckDirectory(const PeImage& image, TreeWalk* walk, uint32_t directory, int level) {
  for (int i = 0; i < level; ++i) {
    if (walk->path[i] == directory) return false;  // a loop back to a directory above
  }
  walk->path[level] = directory;
  uint32_t count = 0;
  if (!DirectoryEntryCount(image, directory, &count) || count > walk->budget) return false;
  walk->budget -= count;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t nameField = 0;
    uint32_t dataField = 0;
    if (!ReadEntry(image, directory, i, &nameField, &dataField)) return false;
    uint16_t length = 0;
    if ((nameField & kHighBit) != 0 && !NameStringFits(image, nameField & ~kHighBit, &length)) return false;
    bool isDirectory = (dataField & kHighBit) != 0;
    if (level + 1 < kLevels) {
      if (!isDirectory || !CheckDirectory(image, walk, dataField & ~kHighBit, level + 1)) return false;
    } else {
      PeResourceData data{};
      if (isDirectory || !ReadDataEntry(image, dataField, &data)) return false;
    }
  }
  return true;
}

bool ReadSections(const uint8_t* bytes, uint64_t size, uint64_t table, uint32_t count, PeImage* image) {
  if (count > static_cast<uint32_t>(kPeMaxSections)) return false;
  if (table > size || size - table < uint64_t{count} * kSectionHeaderSize) return false;
  image->sectionCount = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t header = table + uint64_t{i} * kSectionHeaderSize;
    PeSection section{};
    if (!ReadLe32At(bytes, size, header + 12, &section.virtualAddress) ||
        !ReadLe32At(bytes, size, header + 16, &section.rawSize) ||
        !ReadLe32At(bytes, size, header + 20, &section.rawOffset))
      return false;
    if (section.rawSize == 0) section.rawOffset = 0;  // uninitialised data: nothing of it is in the file
    if (uint64_t{section.rawOffset} + section.rawSize > size) return false;
    if (uint64_t{section.virtualAddress} + section.rawSize > 0x100000000ull) return false;
    // Sections that overlap in the address space would make an address mean two places in the file.
    for (int j = 0; j < image->sectionCount && section.rawSize != 0; ++j) {
      const PeSection& other = image->sections[j];
      if (other.rawSize != 0 && section.virtualAddress < uint64_t{other.virtualAddress} + other.rawSize &&
          other.virtualAddress < uint64_t{section.virtualAddress} + section.rawSize)
        return false;
    }
    image->sections[image->sectionCount++] = section;
  }
  return true;
}

// The section whose file data holds a relative virtual address, or -1.
int SectionOf(const PeImage& image, uint32_t rva) {
  for (int i = 0; i < image.sectionCount; ++i) {
    const PeSection& section = image.sections[i];
    if (rva >= section.virtualAddress && rva - section.virtualAddress < section.rawSize) return i;
  }
  return -1;
}

}  // namespace

bool PeRvaToOffset(const PeImage& image, uint32_t rva, uint32_t size, uint32_t* offset) {
  int index = SectionOf(image, rva);
  if (index < 0) return false;
  const PeSection& section = image.sections[index];
  uint32_t into = rva - section.virtualAddress;
  if (section.rawSize - into < size) return false;  // starts in this section but runs past its file data
  *offset = section.rawOffset + into;
  return true;
}

bool PeOpen(const uint8_t* bytes, size_t size, PeImage* image) {
  std::memset(image, 0, sizeof *image);
  if (bytes == nullptr || size < kDosHeaderSize || bytes[0] != 'M' || bytes[1] != 'Z') return false;
  if (size > 0xFFFFFFFFu) return false;  // file offsets in a PE file are 32 bits
  image->bytes = bytes;
  image->size = size;

  uint32_t peOffset = 0;
  if (!ReadLe32At(bytes, size, kDosNewHeaderOffset, &peOffset)) return false;
  uint64_t pe = peOffset;
  if (pe > size || size - pe < 4 + kFileHeaderSize || std::memcmp(bytes + pe, "PE\0\0", 4) != 0) return false;

  uint16_t sectionCount = 0;
  uint16_t optionalSize = 0;
  uint16_t magic = 0;
  uint64_t optional = pe + 4 + kFileHeaderSize;
  if (!ReadLe16At(bytes, size, pe + 4 + 2, &sectionCount) || !ReadLe16At(bytes, size, pe + 4 + 16, &optionalSize) ||
      optionalSize < 2 || !ReadLe16At(bytes, size, optional, &magic))
    return false;
  if (magic != kMagicPe32 && magic != kMagicPe32Plus) return false;
  image->isPe32Plus = magic == kMagicPe32Plus;
  if (optional + optionalSize > size) return false;

  // The data directories follow the fixed part of the optional header; they must lie inside its declared size.
  uint32_t countField = image->isPe32Plus ? 108 : 92;
  uint32_t directories = countField + 4;
  uint32_t directoryCount = 0;
  if (optionalSize < directories || !ReadLe32At(bytes, size, optional + countField, &directoryCount)) return false;
  if (uint64_t{directoryCount} * 8 > uint64_t{optionalSize} - directories) return false;

  if (!ReadSections(bytes, size, optional + optionalSize, sectionCount, image)) return false;

  // The directory's declared size is not trusted: linkers disagree on what it covers.
  uint32_t resourceRva = 0;
  if (directoryCount > kResourceDirectoryIndex &&
      !ReadLe32At(bytes, size, optional + directories + kResourceDirectoryIndex * 8, &resourceRva))
    return false;
  if (resourceRva == 0) return true;  // no resources: a sound file in which nothing is found

  // Directory parts are reached by offsets from the root, so they may lie anywhere up to the end of its section.
  int index = SectionOf(*image, resourceRva);
  if (index < 0) return false;
  const PeSection& section = image->sections[index];
  image->resourceOffset = section.rawOffset + (resourceRva - section.virtualAddress);
  image->resourceEnd = section.rawOffset + section.rawSize;
  image->hasResources = true;

  TreeWalk walk;
  return CheckDirectory(*image, &walk, 0, 0);
}

bool PeFindResource(const PeImage& image, const PeResourceKey& type, const PeResourceKey& name,
                    PeResourceData* data) {
  if (!image.hasResources) return false;
  uint32_t typeField = 0;
  uint32_t nameField = 0;
  if (!FindEntry(image, 0, type, &typeField) || (typeField & kHighBit) == 0) return false;
  if (!FindEntry(image, typeField & ~kHighBit, name, &nameField) || (nameField & kHighBit) == 0) return false;
  // The first language there is: resource-only modules carry one, and no locale is chosen here.
  uint32_t languages = nameField & ~kHighBit;
  uint32_t count = 0;
  uint32_t entryName = 0;
  uint32_t entryData = 0;
  if (!DirectoryEntryCount(image, languages, &count) || count == 0 ||
      !ReadEntry(image, languages, 0, &entryName, &entryData) || (entryData & kHighBit) != 0)
    return false;
  return ReadDataEntry(image, entryData, data);
}

}  // namespace qp

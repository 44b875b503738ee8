// The PE builder of the kernel tests: headers by field, then the resource tree laid out directories first, then
// data entries, name strings and data.
#include "pe_builder.h"

#include <algorithm>

// Small accessors read and write byte vectors in little-endian order, and BuildPe makes a whole
// module image in memory with them. It first groups the resources into a tree of directories that
// refer to each other by index, then orders the entries, and only then gives each part its offset,
// because sizes depend on the final entry counts. With the offsets known, the tree bytes are
// filled in, and the headers are written in front of them. The accessors use at(), so an offset
// past the end throws std::out_of_range instead of touching foreign memory.
uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint32_t>(bytes.at(offset)) | static_cast<uint32_t>(bytes.at(offset + 1)) << 8 |
         static_cast<uint32_t>(bytes.at(offset + 2)) << 16 | static_cast<uint32_t>(bytes.at(offset + 3)) << 24;
}

uint16_t GetU16(const std::vector<uint8_t>& bytes, size_t offset) {
  return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

void PutU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<uint8_t>(value);
  bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

namespace {

constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kSectionFileOffset = 0x200;

// A name decides on its own when there is one and the id is then ignored; ids count only when both
// names are empty, so a named key never equals a numbered one.
bool SameKey(const PeKeySpec& a, const PeKeySpec& b) { return a.name == b.name && (!a.name.empty() || a.id == b.id); }

// One directory of the tree under construction: its keys in order, each with the index of what it leads to.
struct Directory {
  // Parallel to targets: entry i of one belongs to entry i of the other, so both must grow and be
  // reordered together.
  std::vector<PeKeySpec> keys;
  std::vector<size_t> targets;  // directory indices, or resource indices at the language level
  // From the start of the tree; set once all directories have their final entry counts.
  uint32_t offset = 0;
};

// Returns the index of the directory that key leads to, adding it when parent has no such key yet.
// Callers keep indices rather than references, since growing the vector may move every directory.
size_t Child(std::vector<Directory>& directories, size_t parent, const PeKeySpec& key) {
  Directory& dir = directories[parent];
  for (size_t i = 0; i < dir.keys.size(); ++i) {
    if (SameKey(dir.keys[i], key)) return dir.targets[i];
  }
  directories[parent].keys.push_back(key);
  // The size before emplace_back is the index the new directory gets. The reference dir must not
  // be used after that call.
  directories[parent].targets.push_back(directories.size());
  directories.emplace_back();
  return directories.size() - 1;
}

}  // namespace

std::vector<uint8_t> BuildPe(bool pe32Plus, const std::vector<PeResourceSpec>& resources) {
  // The tree: directory 0 is the root; the language directories' targets are resource indices.
  std::vector<Directory> directories(1);
  std::vector<bool> isLanguageLevel(1, false);
  for (size_t r = 0; r < resources.size(); ++r) {
    size_t typeDir = Child(directories, 0, resources[r].type);
    size_t nameDir = Child(directories, typeDir, resources[r].name);
    // Language entries are appended without a search, so two resources with the same type, name
    // and language get an entry each.
    directories[nameDir].keys.push_back(PeKeySpec{resources[r].language, {}});
    directories[nameDir].targets.push_back(r);
    // Child may have added directories, so the flags must catch up before nameDir is used as an
    // index.
    isLanguageLevel.resize(directories.size(), false);
    isLanguageLevel[nameDir] = true;
  }
  // Named entries first, as resource compilers write them.
  for (Directory& dir : directories) {
    std::vector<size_t> order(dir.keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only entries within a directory move, not the directories themselves, so the indices in
    // targets and isLanguageLevel stay valid. The stable sort keeps list order among named and
    // among numbered entries.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return !dir.keys[a].name.empty() && dir.keys[b].name.empty(); });
    Directory sorted;
    for (size_t i : order) {
      sorted.keys.push_back(dir.keys[i]);
      sorted.targets.push_back(dir.targets[i]);
    }
    dir = sorted;
  }

  uint32_t at = 0;
  // One resource with numbered keys gives three directories of 24 bytes at 0, 24 and 48, so its
  // data entry is at 72 and, with no strings, its data at 88.
  for (Directory& dir : directories) {
    dir.offset = at;
    at += 16 + 8 * static_cast<uint32_t>(dir.keys.size());
  }
  const uint32_t dataEntries = at;
  at += 16 * static_cast<uint32_t>(resources.size());
  std::vector<uint8_t> tree(at);
  for (const Directory& dir : directories) {
    for (const PeKeySpec& key : dir.keys) {
      if (!key.name.empty()) at += 2 + 2 * static_cast<uint32_t>(key.name.size());
    }
  }
  at = (at + 7) & ~7u;
  std::vector<uint32_t> dataOffsets;
  for (const PeResourceSpec& resource : resources) {
    dataOffsets.push_back(at);
    // Each blob starts on a multiple of 8: 3 bytes at 88 end at 91, and the next start is 96.
    at = (at + static_cast<uint32_t>(resource.data.size()) + 7) & ~7u;
  }
  const uint32_t sectionSize = (at + 0x1FF) & ~0x1FFu;
  tree.resize(sectionSize);

  // Advances in the same directory and key order as the size pass above, so the strings exactly
  // fill the room reserved there.
  uint32_t strings = dataEntries + 16 * static_cast<uint32_t>(resources.size());
  for (size_t d = 0; d < directories.size(); ++d) {
    const Directory& dir = directories[d];
    uint16_t named = 0;
    for (const PeKeySpec& key : dir.keys) named += key.name.empty() ? 0 : 1;
    PutU16(tree, dir.offset + 12, named);
    PutU16(tree, dir.offset + 14, static_cast<uint16_t>(dir.keys.size() - named));
    for (size_t i = 0; i < dir.keys.size(); ++i) {
      const size_t entry = dir.offset + 16 + 8 * i;
      const PeKeySpec& key = dir.keys[i];
      if (key.name.empty()) {
        PutU32(tree, entry, key.id);
      } else {
        // The high bit marks a string offset instead of a number; in the second field it marks a
        // subdirectory instead of a data entry.
        PutU32(tree, entry, 0x80000000u | strings);
        PutU16(tree, strings, static_cast<uint16_t>(key.name.size()));
        for (size_t c = 0; c < key.name.size(); ++c)
          PutU16(tree, strings + 2 + 2 * c, static_cast<uint8_t>(key.name[c]));
        strings += 2 + 2 * static_cast<uint32_t>(key.name.size());
      }
      if (isLanguageLevel[d]) {
        PutU32(tree, entry + 4, dataEntries + 16 * static_cast<uint32_t>(dir.targets[i]));
      } else {
        PutU32(tree, entry + 4, 0x80000000u | directories[dir.targets[i]].offset);
      }
    }
  }
  for (size_t r = 0; r < resources.size(); ++r) {
    // Unlike the offsets inside the tree, a data entry holds an address in the loaded image, hence
    // the added section address.
    PutU32(tree, dataEntries + 16 * r, kSectionRva + dataOffsets[r]);
    PutU32(tree, dataEntries + 16 * r + 4, static_cast<uint32_t>(resources[r].data.size()));
    std::copy(resources[r].data.begin(), resources[r].data.end(), tree.begin() + dataOffsets[r]);
  }

  // Headers: DOS header, "PE\0\0", file header, optional header with 16 data directories, one section header.
  const uint32_t optionalSize = pe32Plus ? 112 + 128 : 96 + 128;
  // The headers end at 0x170 at the latest (PE32+: 0x58 + 240 + 40), so they fit before the
  // section's file offset.
  std::vector<uint8_t> file(kSectionFileOffset, 0);
  file[0] = 'M';
  file[1] = 'Z';
  PutU32(file, 0x3C, 0x40);                       // e_lfanew
  file[0x40] = 'P';
  file[0x41] = 'E';
  PutU16(file, 0x44, pe32Plus ? 0x8664 : 0x14C);  // Machine
  PutU16(file, 0x46, 1);                          // NumberOfSections
  PutU16(file, 0x54, static_cast<uint16_t>(optionalSize));
  PutU16(file, 0x56, 0x2102);                     // Characteristics: executable image, DLL
  const size_t optional = 0x58;
  PutU16(file, optional, pe32Plus ? 0x20B : 0x10B);
  PutU32(file, optional + (pe32Plus ? 108 : 92), 16);  // NumberOfRvaAndSizes
  const size_t directoriesAt = optional + (pe32Plus ? 112 : 96);
  if (!resources.empty()) {
    // Resources are data directory 2, at 8 bytes per directory.
    PutU32(file, directoriesAt + 16, kSectionRva);
    PutU32(file, directoriesAt + 20, strings);
  }
  const size_t section = optional + optionalSize;
  std::copy_n(".rsrc", 5, file.begin() + section);
  PutU32(file, section + 8, sectionSize);          // VirtualSize
  PutU32(file, section + 12, kSectionRva);         // VirtualAddress
  PutU32(file, section + 16, sectionSize);         // SizeOfRawData
  PutU32(file, section + 20, kSectionFileOffset);  // PointerToRawData
  // The file is exactly kSectionFileOffset bytes long here, so the tree lands where
  // PointerToRawData says.
  file.insert(file.end(), tree.begin(), tree.end());
  return file;
}

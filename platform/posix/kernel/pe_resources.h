// A bounded reader of the resource directory of a PE32 or PE32+ file held as bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qp {

// The most sections a PE file may have; the Windows loader refuses more.
constexpr int kPeMaxSections = 96;

// One section header, as far as mapping relative virtual addresses to file offsets goes.
struct PeSection {
  uint32_t virtualAddress;
  uint32_t rawSize;    // bytes present in the file, all of them inside it
  uint32_t rawOffset;  // file offset of the first of them
};

// A PE file whose headers, section table and whole resource tree were found sound. It points into the bytes it
// was opened over, which must outlive it.
struct PeImage {
  const uint8_t* bytes;
  size_t size;
  bool isPe32Plus;
  int sectionCount;
  PeSection sections[kPeMaxSections];
  bool hasResources;        // false: the file has no resource directory; every lookup finds nothing
  uint32_t resourceOffset;  // file offset of the root resource directory
  uint32_t resourceEnd;     // end of the section raw data that holds it: no directory part lies beyond
};

// A resource type or name to look for: an integer identifier, or (name not null) a name string compared without
// regard to ASCII case, as resource compilers store names in capitals.
struct PeResourceKey {
  uint32_t id;
  const char* name;
};

// Where the data of a resource lies in the file.
struct PeResourceData {
  uint32_t offset;
  uint32_t size;
};

// Checks the headers, the section table and every directory, name and data entry of the resource tree. False
// refuses the file: truncated headers, bad signatures, sections or resource parts outside the file, resource
// addresses outside every section, directories nested other than type / name / language, loops, entry counts
// that do not fit, and trees too large to walk.
bool PeOpen(const uint8_t* bytes, size_t size, PeImage* image);

// Finds a resource by type and name and takes its first language. False when there is none.
bool PeFindResource(const PeImage& image, const PeResourceKey& type, const PeResourceKey& name,
                    PeResourceData* data);

// Maps a relative virtual address range to a file offset; false unless the whole range lies in the raw data of
// one section.
bool PeRvaToOffset(const PeImage& image, uint32_t rva, uint32_t size, uint32_t* offset);

}  // namespace qp

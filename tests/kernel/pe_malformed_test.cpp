// Damaged copies of a real fixture DLL, and inputs the fuzzer once tripped on: each is refused, or opens with
// nothing found outside the file, under the sanitizers too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kernel_files.h"
#include "pe_builder.h"
#include "kernel/pe_resources.h"
#include "support/files.h"
#include "support/kept_inputs.h"
#include "support/live_counts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Where the parts of a sound PE file lie, read from the file by its own fields.
struct Layout {
  size_t peHeader;      // "PE\0\0"
  size_t fileHeader;    // IMAGE_FILE_HEADER
  size_t optional;      // optional header
  bool pe32Plus;
  size_t directoryCount;  // NumberOfRvaAndSizes field
  size_t resourceEntry;   // the resource data directory: RVA, size
  size_t sections;        // the section table
  int sectionCount;
  size_t rsrcSection;     // the header of the section holding the resource tree
  size_t root;            // file offsets of the first directory of each level and the first data entry
  size_t typeDirectory;
  size_t nameDirectory;
  size_t dataEntry;
  size_t rawEnd;          // the end of the last section's file data
};

Layout LayoutOf(const std::vector<uint8_t>& bytes) {
  Layout l{};
  l.peHeader = GetU32(bytes, 0x3C);
  l.fileHeader = l.peHeader + 4;
  l.optional = l.fileHeader + 20;
  l.pe32Plus = GetU16(bytes, l.optional) == 0x20B;
  l.directoryCount = l.optional + (l.pe32Plus ? 108 : 92);
  l.resourceEntry = l.optional + (l.pe32Plus ? 112 : 96) + 2 * 8;
  l.sections = l.optional + GetU16(bytes, l.fileHeader + 16);
  l.sectionCount = GetU16(bytes, l.fileHeader + 2);
  const uint32_t rva = GetU32(bytes, l.resourceEntry);
  for (int i = 0; i < l.sectionCount; ++i) {
    const size_t header = l.sections + 40 * static_cast<size_t>(i);
    const uint32_t va = GetU32(bytes, header + 12);
    const uint32_t rawSize = GetU32(bytes, header + 16);
    const uint32_t rawOffset = GetU32(bytes, header + 20);
    l.rawEnd = std::max<size_t>(l.rawEnd, size_t{rawOffset} + rawSize);
    if (rva >= va && rva - va < rawSize) {
      l.rsrcSection = header;
      l.root = rawOffset + (rva - va);
    }
  }
  l.typeDirectory = l.root + (GetU32(bytes, l.root + 20) & 0x7FFFFFFF);
  l.nameDirectory = l.root + (GetU32(bytes, l.typeDirectory + 20) & 0x7FFFFFFF);
  l.dataEntry = l.root + GetU32(bytes, l.nameDirectory + 20);
  return l;
}

enum class Outcome { Refused, OpensFindingNothing };

bool Opens(const std::vector<uint8_t>& bytes) {
  // An exact-sized copy, so that the sanitizers see any read past the end.
  std::vector<uint8_t> exact(bytes);
  exact.shrink_to_fit();
  qp::PeImage image;
  const bool opened = qp::PeOpen(exact.data(), exact.size(), &image);
  LLVMFuzzerTestOneInput(exact.data(), exact.size());
  return opened;
}

bool FindsBitmap101(const std::vector<uint8_t>& bytes) {
  qp::PeImage image;
  qp::PeResourceData data{};
  return qp::PeOpen(bytes.data(), bytes.size(), &image) &&
         qp::PeFindResource(image, qp::PeResourceKey{2, nullptr}, qp::PeResourceKey{101, nullptr}, &data);
}

struct Damage {
  const char* what;
  std::function<void(const Layout&, std::vector<uint8_t>&)> apply;
  Outcome expected = Outcome::Refused;
};

const Damage kDamages[] = {
    {"DOS signature", [](const Layout&, std::vector<uint8_t>& b) { b[1] = 'X'; }},
    {"e_lfanew zero", [](const Layout&, std::vector<uint8_t>& b) { PutU32(b, 0x3C, 0); }},
    {"e_lfanew at the end", [](const Layout&, std::vector<uint8_t>& b) { PutU32(b, 0x3C, uint32_t(b.size())); }},
    {"e_lfanew on the last bytes", [](const Layout&, std::vector<uint8_t>& b) { PutU32(b, 0x3C, uint32_t(b.size() - 4)); }},
    {"e_lfanew huge", [](const Layout&, std::vector<uint8_t>& b) { PutU32(b, 0x3C, 0xFFFFFFF0u); }},
    {"PE signature", [](const Layout& l, std::vector<uint8_t>& b) { b[l.peHeader + 3] = 1; }},
    {"optional header magic 0x10c", [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.optional, 0x10C); }},
    {"optional header size zero", [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.fileHeader + 16, 0); }},
    {"optional header size past the end",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.fileHeader + 16, 0xFFFF); }},
    {"optional header too small for its directories",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.fileHeader + 16, l.pe32Plus ? 112 : 96); }},
    {"data directory count huge", [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.directoryCount, ~0u); }},
    {"data directories stop before the resource one",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.directoryCount, 2); }, Outcome::OpensFindingNothing},
    {"no sections", [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.fileHeader + 2, 0); }},
    {"97 sections", [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.fileHeader + 2, 97); }},
    {"65535 sections", [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.fileHeader + 2, 0xFFFF); }},
    {"resource raw data starts near the end",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.rsrcSection + 20, uint32_t(b.size() - 16)); }},
    {"resource raw offset huge",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.rsrcSection + 20, 0xFFFFFF00u); }},
    {"resource raw size huge", [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.rsrcSection + 16, ~0u); }},
    {"resource raw size one past the end",
     [](const Layout& l, std::vector<uint8_t>& b) {
       PutU32(b, l.rsrcSection + 16, uint32_t(b.size() - GetU32(b, l.rsrcSection + 20) + 1));
     }},
    {"resource raw size zero", [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.rsrcSection + 16, 0); }},
    {"sections overlap in the address space",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.sections + 12, GetU32(b, l.rsrcSection + 12)); }},
    {"resource address outside every section",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.resourceEntry, 0x7FFF0000u); }},
    {"resource address at the end of its section",
     [](const Layout& l, std::vector<uint8_t>& b) {
       PutU32(b, l.resourceEntry, GetU32(b, l.rsrcSection + 12) + GetU32(b, l.rsrcSection + 16));
     }},
    {"root count absurd", [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.root + 14, 0xFFFF); }},
    {"named count absurd", [](const Layout& l, std::vector<uint8_t>& b) { PutU16(b, l.typeDirectory + 12, 0xFFFF); }},
    {"root without entries",
     [](const Layout& l, std::vector<uint8_t>& b) {
       PutU16(b, l.root + 12, 0);
       PutU16(b, l.root + 14, 0);
     },
     Outcome::OpensFindingNothing},
    {"type entry leads back to the root (loop)",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.root + 20, 0x80000000u); }},
    {"name entry leads back to its own directory (loop)",
     [](const Layout& l, std::vector<uint8_t>& b) {
       PutU32(b, l.typeDirectory + 20, 0x80000000u | uint32_t(l.typeDirectory - l.root));
     }},
    {"language entry is a directory (a fourth level)",
     [](const Layout& l, std::vector<uint8_t>& b) {
       PutU32(b, l.nameDirectory + 20, 0x80000000u | uint32_t(l.nameDirectory - l.root));
     }},
    {"type entry is a data entry", [](const Layout& l, std::vector<uint8_t>& b) { b[l.root + 23] &= 0x7F; }},
    {"subdirectory outside the section",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.root + 20, 0xFFFFFFF0u); }},
    {"data entry outside the section",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.nameDirectory + 20, 0x7FFFFFF0u); }},
    {"name string outside the section",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.typeDirectory + 16, 0xFFFFFFF0u); }},
    {"name string longer than the section",
     [](const Layout& l, std::vector<uint8_t>& b) {
       const uint32_t at = uint32_t(GetU32(b, l.rsrcSection + 16) - 4);
       PutU32(b, l.typeDirectory + 16, 0x80000000u | at);
       PutU16(b, l.root + at, 0xFFFF);
     }},
    {"data address outside every section",
     [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.dataEntry, 0x7FFF0000u); }},
    {"data address zero", [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.dataEntry, 0); }},
    {"data size huge", [](const Layout& l, std::vector<uint8_t>& b) { PutU32(b, l.dataEntry + 4, ~0u); }},
    {"data one byte past the end of the section",
     [](const Layout& l, std::vector<uint8_t>& b) {
       const uint32_t end = GetU32(b, l.rsrcSection + 12) + GetU32(b, l.rsrcSection + 16);
       PutU32(b, l.dataEntry + 4, end - GetU32(b, l.dataEntry) + 1);
     }},
};

class DamagedFixtureTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    good_ = ReadWholeFile(GetParam());
    ASSERT_GT(good_.size(), 4096u);
    layout_ = LayoutOf(good_);
    ASSERT_TRUE(FindsBitmap101(good_)) << "the undamaged file is sound";
  }
  std::vector<uint8_t> good_;
  Layout layout_{};
};

TEST_P(DamagedFixtureTest, EachDamageIsRefusedOrFindsNothing) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.what);
    std::vector<uint8_t> bytes = good_;
    damage.apply(layout_, bytes);
    const bool opened = Opens(bytes);
    if (damage.expected == Outcome::Refused) {
      EXPECT_FALSE(opened);
    } else {
      EXPECT_TRUE(opened);
      EXPECT_FALSE(FindsBitmap101(bytes));
    }
  }
}

// Cut at the places where one structure ends and the next begins, every cut is refused.
TEST_P(DamagedFixtureTest, CutsAtStructureBoundariesAreRefused) {
  const Layout& l = layout_;
  struct Cut {
    const char* what;
    size_t length;
  } const cuts[] = {
      {"empty", 0},
      {"two bytes", 2},
      {"DOS header less a byte", 63},
      {"within the PE signature", l.peHeader + 2},
      {"after the file header", l.optional},
      {"within the optional header", l.optional + 50},
      {"before the data directories end", l.resourceEntry + 4},
      {"within the section table", l.sections + 20},
      {"before the section table ends", l.sections + 40 * size_t(l.sectionCount) - 1},
      {"at the resource root", l.root},
      {"within the root's entries", l.root + 18},
      {"at the first data entry", l.dataEntry + 8},
      {"last byte of the sections missing", l.rawEnd - 1},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    ASSERT_LT(cut.length, good_.size());
    EXPECT_FALSE(Opens(std::vector<uint8_t>(good_.begin(), good_.begin() + cut.length)));
  }
}

// Every prefix that lacks part of a section is refused; the rest (the symbols after the sections) can go.
TEST_P(DamagedFixtureTest, EveryPrefixIsRefusedUntilTheSectionsAreWhole) {
  for (size_t length = 0; length <= good_.size(); ++length) {
    qp::PeImage image;
    const bool opened = qp::PeOpen(good_.data(), length, &image);
    if (opened != (length >= layout_.rawEnd)) {
      ADD_FAILURE() << "prefix of " << length << " bytes " << (opened ? "opened" : "was refused");
      break;
    }
  }
}

// Through LoadLibraryExA as well: a damaged file gives no module and leaves nothing counted.
TEST_P(DamagedFixtureTest, DamagedFilesGiveNoModule) {
  const LiveCounts before = TakeLiveCounts();
  std::vector<uint8_t> half(good_.begin(), good_.begin() + good_.size() / 2);
  std::vector<uint8_t> loop = good_;
  PutU32(loop, layout_.root + 20, 0x80000000u);
  for (const auto* bytes : {&half, &loop}) {
    TempFile file(std::string("damaged-") + (layout_.pe32Plus ? "64" : "32") + ".dll", *bytes);
    HMODULE module = LoadLibraryExA(file.path(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_EQ(module, nullptr);
    if (module != nullptr) FreeLibrary(module);
  }
  ExpectSameLiveCounts(before);
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedFixtureTest, ::testing::ValuesIn(kFixtureDlls),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "Pe32" : "Pe32Plus");
                         });

// A tree in which every level shares one directory of many entries multiplies into more paths than any module
// has; it is refused quickly instead of walked.
TEST(MalformedPe, SharedDirectoriesThatMultiplyAreRefused) {
  std::vector<uint8_t> bytes = BuildPe(false, {{{2, ""}, {1, ""}, 0, {1, 2, 3}}});
  const Layout l = LayoutOf(bytes);
  // One directory of 200 entries that all lead to itself at the next level, then to one data entry.
  const uint32_t count = 200;
  const uint32_t shared = 16 + 8 * count;  // right behind the root's own entries
  const uint32_t leaf = shared + 16 + 8 * count;
  const uint32_t sectionSize = (leaf + 16 + 8 * count + 16 + 0x1FF) & ~0x1FFu;
  bytes.resize(0x200 + sectionSize);
  PutU32(bytes, l.rsrcSection + 8, sectionSize);
  PutU32(bytes, l.rsrcSection + 16, sectionSize);
  const size_t root = l.root;
  const uint32_t dataEntry = leaf + 16 + 8 * count;
  PutU16(bytes, root + 14, count);
  for (uint32_t i = 0; i < count; ++i) {
    PutU32(bytes, root + 16 + 8 * i, i + 1);
    PutU32(bytes, root + 20 + 8 * i, 0x80000000u | shared);
  }
  PutU16(bytes, root + shared + 14, count);
  PutU16(bytes, root + leaf + 14, count);
  for (uint32_t i = 0; i < count; ++i) {
    PutU32(bytes, root + shared + 16 + 8 * i, i + 1);
    PutU32(bytes, root + shared + 20 + 8 * i, 0x80000000u | leaf);
    PutU32(bytes, root + leaf + 16 + 8 * i, i + 1);
    PutU32(bytes, root + leaf + 20 + 8 * i, dataEntry);
  }
  PutU32(bytes, root + dataEntry, 0x1000);
  PutU32(bytes, root + dataEntry + 4, 4);
  EXPECT_FALSE(Opens(bytes)) << "200 x 200 x 200 paths exceed what a module may have";
  PutU16(bytes, root + 14, 2);  // 2 x 200 x 200 paths: a sound, if odd, tree
  EXPECT_TRUE(Opens(bytes));
}

// What the reader makes of a file: "refused", or "opens" and what a few lookups find (type/name, then the size
// and file offset of the data), so that a kept input pins down more than the absence of a crash.
std::string DescribeOpening(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> exact(bytes);
  exact.shrink_to_fit();
  qp::PeImage image;
  if (!qp::PeOpen(exact.data(), exact.size(), &image)) return "refused";
  struct Lookup {
    const char* label;
    qp::PeResourceKey type, name;
  };
  const Lookup lookups[] = {{"2/101", {2, nullptr}, {101, nullptr}},
                            {"2/LOGO", {2, nullptr}, {0, "LOGO"}},
                            {"2/1", {2, nullptr}, {1, nullptr}},
                            {"PNG/1", {0, "PNG"}, {1, nullptr}}};
  std::string found;
  for (const Lookup& lookup : lookups) {
    qp::PeResourceData data{};
    if (!qp::PeFindResource(image, lookup.type, lookup.name, &data)) continue;
    found += std::string(", ") + lookup.label + " " + std::to_string(data.size) + " bytes at " +
             std::to_string(data.offset);
  }
  return "opens" + (found.empty() ? ", finds nothing" : found);
}

// The hand-made damaged modules and the inputs the fuzzer once tripped on, kept under tests/regress/pe, each
// giving what its expected.txt says, and running cleanly through the fuzzer's checks; the fixture DLLs too.
TEST(MalformedPe, KeptInputsGiveTheirExpectedOutcomes) {
  for (const KeptInput& input : ReadKeptInputs(QORVEL_PE_REGRESS_DIR)) {
    SCOPED_TRACE(input.name);
    const std::vector<uint8_t> bytes = ReadWholeFile(input.path);
    EXPECT_EQ(DescribeOpening(bytes), input.expected);
    const LiveCounts before = TakeLiveCounts();
    Opens(bytes);
    ExpectSameLiveCounts(before);
  }
  for (const char* dll : kFixtureDlls) {
    SCOPED_TRACE(dll);
    const std::vector<uint8_t> bytes = ReadWholeFile(dll);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(Opens(bytes));
  }
}

}  // namespace

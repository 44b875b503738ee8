// Resources found by name strings, by "#" numbers and by first language, in modules built for the purpose
// (the fixture DLLs hold only numbered bitmaps with one language).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel_files.h"
#include "pe_builder.h"
#include "support/live_counts.h"

namespace {

// Builds small modules from lists of resources, writes each to a temporary file, loads it as a
// data file and checks what a given name and type find. The parameterized tests go through the
// fixture's Load and run once per PE format; Lookup turns the whole find, load and lock sequence
// into one string, so hits and misses compare alike. The other tests use the fixture DLLs and
// check which module a handle belongs to, how long its data lives and which load arguments are
// refused.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The data of a resource as FindResourceA, LoadResource and LockResource give it, or "(none)".
std::string Lookup(HMODULE module, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  // Each step that can fail has its own marker, so a failed comparison shows how far the lookup
  // got.
  if (found == nullptr) return "(none)";
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return "(not loaded)";
  const char* data = static_cast<const char*>(LockResource(loaded));
  // The length comes from SizeofResource because resource data has no terminating zero. The bytes
  // are copied here, before FreeResource gives up the handle.
  std::string result = data != nullptr ? std::string(data, SizeofResource(module, found)) : "(not locked)";
  FreeResource(loaded);
  return result;
}

class BuiltModuleTest : public ::testing::TestWithParam<bool> {
 protected:
  HMODULE Load(const std::vector<PeResourceSpec>& resources) {
    // A parameterized test's name contains a slash, which cannot stand in a file name:
    // FirstLanguageIsTaken/Pe32 becomes built-FirstLanguageIsTaken-Pe32.dll. The format in the
    // name also keeps the two runs of a test from sharing a file.
    std::string name = std::string("built-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dll";
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    file_ = std::make_unique<TempFile>(name, BuildPe(GetParam(), resources));
    return LoadLibraryExA(file_->path(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  }
  // Held by the fixture so that the file object outlives Load and lasts while the test uses the
  // module.
  std::unique_ptr<TempFile> file_;
};

TEST_P(BuiltModuleTest, NamesMatchWithoutRegardToCaseAndNotByPrefix) {
  HMODULE module = Load({
      {{0, "PNG"}, {0, "LOGO"}, 0x409, Text("logo data")},
      {{0, "PNG"}, {5, ""}, 0x409, Text("number five")},
      {{0, "PNG"}, {0, "FIVE"}, 0x409, Text("name five")},
      {{2, ""}, {0, "SHEET"}, 0x409, Text("named bitmap")},
  });
  ASSERT_NE(module, nullptr);
  // "#5" and "FIVE" must reach different entries. 65541 is 65536 + 5, so a lookup that kept only
  // the low 16 bits would wrongly give "number five".
  struct Case {
    LPCSTR name;
    LPCSTR type;
    const char* expected;
  } const cases[] = {
      {"LOGO", "PNG", "logo data"},
      {"logo", "png", "logo data"},
      {"LoGo", "PnG", "logo data"},
      {"LOG", "PNG", "(none)"},
      {"LOGOS", "PNG", "(none)"},
      {"", "PNG", "(none)"},
      {MAKEINTRESOURCE(5), "PNG", "number five"},
      {"#5", "PNG", "number five"},
      {"#05", "png", "number five"},
      {"FIVE", "PNG", "name five"},
      {"#", "PNG", "(none)"},
      {"#5x", "PNG", "(none)"},
      {"#65541", "PNG", "(none)"},  // 0x10005: no 16-bit number
      {"SHEET", RT_BITMAP, "named bitmap"},
      {"sheet", "#2", "named bitmap"},
      {"LOGO", RT_BITMAP, "(none)"},
  };
  for (const Case& c : cases) {
    // A numeric name is a small integer in a pointer, so it must not be read as a string.
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::string("number") : std::string(c.name));
    EXPECT_EQ(Lookup(module, c.name, c.type), c.expected);
  }
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_P(BuiltModuleTest, FirstLanguageIsTaken) {
  // The two entries share type 2 and number 7 and differ only in language, which FindResourceA has
  // no argument for.
  HMODULE module = Load({
      {{2, ""}, {7, ""}, 0x407, Text("German")},
      {{2, ""}, {7, ""}, 0x409, Text("English")},
  });
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Lookup(module, MAKEINTRESOURCE(7), RT_BITMAP), "German");
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_P(BuiltModuleTest, ModuleWithoutResourcesLoadsAndFindsNothing) {
  const LiveCounts before = TakeLiveCounts();
  HMODULE module = Load({});
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(1), RT_BITMAP), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
  ExpectSameLiveCounts(before);
}

TEST_P(BuiltModuleTest, EmptyResourceHasNoBytes) {
  HMODULE module = Load({{{2, ""}, {1, ""}, 0, {}}, {{2, ""}, {2, ""}, 0, Text("x")}});
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(1), RT_BITMAP);
  // SizeofResource also returns 0 on failure, so the handle is checked first to make the zero
  // below mean an empty resource.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(module, found), 0u);
  EXPECT_EQ(Lookup(module, MAKEINTRESOURCE(2), RT_BITMAP), "x");
  EXPECT_TRUE(FreeLibrary(module));
}

INSTANTIATE_TEST_SUITE_P(Formats, BuiltModuleTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Pe32Plus" : "Pe32");
                         });

// A resource handle belongs to the module it was found in, and the data outlives the module until FreeResource.
TEST(ResourceHandles, BelongToTheirModuleAndOutliveIt) {
  const LiveCounts before = TakeLiveCounts();
  HMODULE a = LoadLibraryExA(kFixtureDlls[0], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HMODULE b = LoadLibraryExA(kFixtureDlls[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  HRSRC found = FindResourceA(a, MAKEINTRESOURCE(101), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(FindResourceA(a, MAKEINTRESOURCE(101), RT_BITMAP), found) << "one HRSRC per resource";
  // Module b holds a picture 101 too, so the refusal comes from the handle's owner and not from a
  // missing resource.
  EXPECT_EQ(LoadResource(b, found), nullptr);
  EXPECT_EQ(SizeofResource(b, found), 0u);
  EXPECT_EQ(LoadResource(nullptr, found), nullptr);
  HGLOBAL loaded = LoadResource(a, found);
  ASSERT_NE(loaded, nullptr);
  const auto* data = static_cast<const uint8_t*>(LockResource(loaded));
  ASSERT_NE(data, nullptr);
  // Read while the module is still loaded, because the loop after FreeLibrary needs the length.
  const DWORD size = SizeofResource(a, found);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_FALSE(FreeLibrary(a)) << "a module is freed once";
  EXPECT_EQ(FindResourceA(a, MAKEINTRESOURCE(101), RT_BITMAP), nullptr);
  unsigned sum = 0;
  for (DWORD i = 0; i < size; ++i) sum += data[i];  // still readable: the sanitizers watch this
  EXPECT_NE(sum, 0u);
  // FreeResource returns FALSE on success.
  EXPECT_FALSE(FreeResource(loaded));
  FreeResource(loaded);  // a second release releases nothing more
  EXPECT_EQ(LockResource(loaded), nullptr);
  EXPECT_TRUE(FreeLibrary(b));
  ExpectSameLiveCounts(before);
}

TEST(LoadLibraryAsDataFile, NoPathOrAFileHandleGivesNoModule) {
  EXPECT_EQ(LoadLibraryExA(nullptr, nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
  HANDLE file = CreateFileA(kFixtureDlls[0], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Makes sure a valid handle is passed below, so that the refusal is not due to a bad one.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LoadLibraryExA(kFixtureDlls[0], file, LOAD_LIBRARY_AS_DATAFILE), nullptr) << "the handle is reserved";
  CloseHandle(file);
}

}  // namespace

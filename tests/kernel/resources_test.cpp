// Modules loaded as data files and their BITMAP resources, through the Win32 calls alone, so the same checks run
// over the platform layer and over the real kernel32.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel_files.h"
#include "support/live_counts.h"

namespace {

HMODULE LoadDataFile(const char* path) { return LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE); }

class FixtureDllTest : public ::testing::TestWithParam<const char*> {};

// Every picture is found by number, is as long as its BMP file without the 14-byte file header, and holds exactly
// the bytes that follow that header.
TEST_P(FixtureDllTest, EveryBitmapHoldsItsFileAfterTheFileHeader) {
  const LiveCounts before = TakeLiveCounts();
  HMODULE module = LoadDataFile(GetParam());
  ASSERT_NE(module, nullptr);
  for (const FixturePicture& picture : kFixturePictures) {
    SCOPED_TRACE(picture.bmpPath);
    const std::vector<uint8_t> file = ReadWholeFile(picture.bmpPath);
    ASSERT_GT(file.size(), 14u);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCE(picture.id), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(module, found), file.size() - 14);
    HGLOBAL loaded = LoadResource(module, found);
    ASSERT_NE(loaded, nullptr);
    const void* data = LockResource(loaded);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, file.data() + 14, file.size() - 14), 0);
    FreeResource(loaded);
  }
  EXPECT_TRUE(FreeLibrary(module));
  ExpectSameLiveCounts(before);
}

TEST_P(FixtureDllTest, LookupsThatMatchNothingFindNothing) {
  HMODULE module = LoadDataFile(GetParam());
  ASSERT_NE(module, nullptr);
  struct Case {
    const char* what;
    LPCSTR name;
    LPCSTR type;
  } const cases[] = {
      {"number below the first", MAKEINTRESOURCE(100), RT_BITMAP},
      {"number above the last", MAKEINTRESOURCE(113), RT_BITMAP},
      {"highest number", MAKEINTRESOURCE(0xFFFF), RT_BITMAP},
      {"number between the groups", MAKEINTRESOURCE(119), RT_BITMAP},
      {"null type", MAKEINTRESOURCE(101), nullptr},
      {"right number, type RT_ICON", MAKEINTRESOURCE(101), MAKEINTRESOURCE(3)},
      {"right number, type RT_RCDATA", MAKEINTRESOURCE(101), MAKEINTRESOURCE(10)},
      {"name string that no resource has", "SHEET8", RT_BITMAP},
      {"type given as a name string", MAKEINTRESOURCE(101), "BITMAP"},
      {"\"#\" and a number that no resource has", "#100", RT_BITMAP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindResourceA(module, c.name, c.type), nullptr);
  }
  EXPECT_TRUE(FreeLibrary(module));
}

// The integer name 0 is a null pointer; Windows' loader finds the resource numbered 0 by it, as by "#0".
TEST_P(FixtureDllTest, IntegerNameZeroFindsTheResourceNumberedZero) {
  HMODULE module = LoadDataFile(GetParam());
  ASSERT_NE(module, nullptr);
  HRSRC byNumber = FindResourceA(module, MAKEINTRESOURCE(0), RT_BITMAP);
  HRSRC byText = FindResourceA(module, "#0", RT_BITMAP);
  ASSERT_NE(byNumber, nullptr);
  EXPECT_EQ(byText, byNumber);
  EXPECT_EQ(SizeofResource(module, byNumber), ReadWholeFile("fixtures/zero24.bmp").size() - 14);
  EXPECT_TRUE(FreeLibrary(module));
}

// "#" followed by a decimal number names the resource with that number.
TEST_P(FixtureDllTest, NumberWrittenAsTextFindsTheSameResource) {
  HMODULE module = LoadDataFile(GetParam());
  ASSERT_NE(module, nullptr);
  HRSRC byNumber = FindResourceA(module, MAKEINTRESOURCE(103), RT_BITMAP);
  HRSRC byText = FindResourceA(module, "#103", RT_BITMAP);
  ASSERT_NE(byNumber, nullptr);
  ASSERT_NE(byText, nullptr);
  EXPECT_EQ(SizeofResource(module, byText), SizeofResource(module, byNumber));
  HRSRC typeByText = FindResourceA(module, MAKEINTRESOURCE(103), "#2");
  ASSERT_NE(typeByText, nullptr);
  EXPECT_EQ(SizeofResource(module, typeByText), SizeofResource(module, byNumber));
  EXPECT_TRUE(FreeLibrary(module));
}

// Two loads of one resource give two independent handles; freeing one leaves the other's data readable.
TEST_P(FixtureDllTest, ResourceLoadedTwiceStaysReadableThroughTheOtherHandle) {
  const LiveCounts before = TakeLiveCounts();
  HMODULE module = LoadDataFile(GetParam());
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(102), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  HGLOBAL first = LoadResource(module, found);
  HGLOBAL second = LoadResource(module, found);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const auto* firstData = static_cast<const uint8_t*>(LockResource(first));
  ASSERT_NE(firstData, nullptr);
  const std::vector<uint8_t> expected(firstData, firstData + SizeofResource(module, found));
  FreeResource(first);
  const auto* secondData = static_cast<const uint8_t*>(LockResource(second));
  ASSERT_NE(secondData, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(secondData, secondData + expected.size()), expected);
  FreeResource(second);
  EXPECT_TRUE(FreeLibrary(module));
  ExpectSameLiveCounts(before);
}

// Both fixture DLLs carry the same pictures, one as PE32 and one as PE32+.
TEST(FixtureDlls, BothFormatsCarryTheSameData) {
  HMODULE pe32 = LoadDataFile(kFixtureDlls[0]);
  HMODULE pe64 = LoadDataFile(kFixtureDlls[1]);
  ASSERT_NE(pe32, nullptr);
  ASSERT_NE(pe64, nullptr);
  for (const FixturePicture& picture : kFixturePictures) {
    SCOPED_TRACE(picture.bmpPath);
    HRSRC a = FindResourceA(pe32, MAKEINTRESOURCE(picture.id), RT_BITMAP);
    HRSRC b = FindResourceA(pe64, MAKEINTRESOURCE(picture.id), RT_BITMAP);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(SizeofResource(pe32, a), SizeofResource(pe64, b));
    HGLOBAL la = LoadResource(pe32, a);
    HGLOBAL lb = LoadResource(pe64, b);
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(std::memcmp(LockResource(la), LockResource(lb), SizeofResource(pe32, a)), 0);
    FreeResource(la);
    FreeResource(lb);
  }
  EXPECT_TRUE(FreeLibrary(pe32));
  EXPECT_TRUE(FreeLibrary(pe64));
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureDllTest, ::testing::ValuesIn(kFixtureDlls),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "Pe32" : "Pe32Plus");
                         });

TEST(LoadLibraryAsDataFile, FilesThatAreNoModulesAreRefused) {
  const LiveCounts before = TakeLiveCounts();
  TempFile empty("empty.dll", {});
  TempFile dosOnly("dos-only.dll", std::vector<uint8_t>{'M', 'Z', 0, 0});
  struct Case {
    const char* what;
    const char* path;
  } const cases[] = {
      {"missing file", "no-such-module.dll"},
      {"folder", "fixtures"},
      {"empty file", empty.path()},
      {"bare MZ", dosOnly.path()},
      {"BMP file", kFixturePictures[0].bmpPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HMODULE module = LoadDataFile(c.path);
    EXPECT_EQ(module, nullptr);
    if (module != nullptr) FreeLibrary(module);
  }
  ExpectSameLiveCounts(before);
}

// A plain load of a resource-only module of the program's own architecture finds the same resources.
TEST(LoadLibrary, PlainLoadOfResourceOnlyModuleFindsItsResources) {
  const char* path = sizeof(void*) == 8 ? kFixtureDlls[1] : kFixtureDlls[0];
  HMODULE module = LoadLibraryExA(path, nullptr, 0);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(112), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(module, found), ReadWholeFile(kFixturePictures[11].bmpPath).size() - 14);
  EXPECT_TRUE(FreeLibrary(module));
}

// A null module is the program itself, which carries none of the fixture pictures.
TEST(ResourceLookup, NullModuleMeansTheProgramWithoutThesePictures) {
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(101), RT_BITMAP), nullptr);
}

}  // namespace

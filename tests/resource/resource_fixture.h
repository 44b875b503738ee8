// Loads the two fixture DLLs (PE32 and PE32+) as data files for the resource tests.
#pragma once

#include <ostream>

#include <gtest/gtest.h>

#include "support/fixture_pictures.h"

// Gives a test one fixture DLL, chosen by the test parameter and mapped as data, so its code does
// not run; the handle lives from SetUp to TearDown.
struct FixtureModule {
  const char* path;
};

inline void PrintTo(const FixtureModule& module, std::ostream* out) { *out << module.path; }

inline const FixtureModule kFixtureModules[] = {{kFixturesPe32}, {kFixturesPe64}};

class ResourceTest : public ::testing::TestWithParam<FixtureModule> {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(GetParam().path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // A failure here skips the test body, but TearDown still runs, hence its null check.
    ASSERT_NE(module_, nullptr) << GetParam().path;
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
};

inline std::string FixtureModuleName(const ::testing::TestParamInfo<FixtureModule>& info) {
  return std::string(info.param.path).find("32") != std::string::npos ? "Pe32" : "Pe64";
}

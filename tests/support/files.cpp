/*
 * Reads whole files into memory and keeps scratch files on disk while their objects live. A
 * scratch file is closed before its constructor returns, so the code under test can open it by
 * path. The running test's name in front keeps tests that share a directory apart.
 */
#include "support/files.h"

#include <gtest/gtest.h>

#include <cstdio>

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

namespace {

// CTest runs the tests of one program side by side in one working directory: each test's files carry its name.
std::string NameOfTheRunningTest() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return "";
  std::string name;
  // Parameterised tests have slashes in their names, which would read as folders: "A/B.C/0"
  // becomes "A_B.C_0-".
  for (char c : std::string(test->test_suite_name()) + "." + test->name()) name += c == '/' ? '_' : c;
  return name + "-";
}

}  // namespace

TempFile::TempFile(const std::string& name, const std::vector<uint8_t>& bytes) : path_(NameOfTheRunningTest() + name) {
  FILE* file = std::fopen(path_.c_str(), "wb");
  if (file == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

TempFile::~TempFile() {
  // A moved-from object has an empty path and leaves the file to its new owner.
  if (!path_.empty()) std::remove(path_.c_str());
}

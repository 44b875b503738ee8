// Whole files for the tests: reading one, and a scratch file that lives as long as the object. Both use the C
// library only, so that they do not lean on the calls under test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The bytes of a file, or nothing when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// A file in the working directory holding the given bytes, removed with the object; its name is the given one
// behind the name of the running test.
class TempFile {
 public:
  TempFile(const std::string& name, const std::vector<uint8_t>& bytes);
  ~TempFile();
  TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

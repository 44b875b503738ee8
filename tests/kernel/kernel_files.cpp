// Whole-file helpers and the fixture table of the kernel tests, written with the C library only so that they do
// not lean on the calls under test.
#include "kernel_files.h"

#include <cstdio>

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[4096];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

ScratchFile::ScratchFile(const std::string& name, const std::vector<uint8_t>& bytes) : path_("kernel-" + name) {
  FILE* file = std::fopen(path_.c_str(), "wb");
  if (file == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

ScratchFile::~ScratchFile() { std::remove(path_.c_str()); }

const FixturePicture kFixturePictures[12] = {
    {101, "fixtures/sheet8.bmp"},      {102, "fixtures/square8.bmp"},   {103, "fixtures/quad24.bmp"},
    {104, "fixtures/topdown24.bmp"},   {105, "fixtures/short8.bmp"},    {106, "fixtures/four4.bmp"},
    {107, "fixtures/mono1.bmp"},       {108, "fixtures/rgb32.bmp"},     {109, "fixtures/topdown8.bmp"},
    {110, "fixtures/truncated24.bmp"}, {111, "fixtures/hugetable8.bmp"}, {112, "fixtures/square24.bmp"},
};

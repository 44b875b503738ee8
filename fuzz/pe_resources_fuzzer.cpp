// Fuzz target for the PE resource reader: opens the input as a PE file, looks up resources by number and by name,
// and reads every byte of what it finds, which must lie inside the input. Built with QORVEL_FUZZ_REPLAY it is a
// plain program that runs the same checks over the files and folders named on its command line.
#include <cstdint>
#include <cstdlib>

#include "kernel/pe_resources.h"

namespace {

volatile uint32_t dataSum;  // keeps the reads of found data from being optimised away

void LookUp(const qp::PeImage& image, const uint8_t* data, size_t size, qp::PeResourceKey type,
            qp::PeResourceKey name) {
  qp::PeResourceData found{};
  if (!qp::PeFindResource(image, type, name, &found)) return;
  if (uint64_t{found.offset} + found.size > size) std::abort();  // a lookup must never point outside the file
  uint32_t sum = 0;
  for (uint32_t i = 0; i < found.size; ++i) sum += data[found.offset + i];
  dataSum = dataSum + sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qp::PeImage image;  // large; kept off the stack
  if (!qp::PeOpen(data, size, &image)) return 0;
  const qp::PeResourceKey types[] = {{2, nullptr}, {3, nullptr}, {10, nullptr}, {0, "PNG"}, {0, "bitmap"}};
  const qp::PeResourceKey names[] = {{1, nullptr},   {101, nullptr}, {105, nullptr}, {112, nullptr},
                                     {0, nullptr},   {0, "LOGO"},    {0, "a"},       {0, ""}};
  for (const qp::PeResourceKey& type : types) {
    for (const qp::PeResourceKey& name : names) LookUp(image, data, size, type, name);
  }
  return 0;
}

#ifdef QORVEL_FUZZ_REPLAY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

int Replay(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (std::filesystem::is_directory(argv[i], error)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], error)) {
        if (entry.is_regular_file()) count += Replay(entry.path());
      }
    } else {
      count += Replay(argv[i]);
    }
  }
  std::printf("%d inputs checked\n", count);
  return 0;
}
#endif

// A memory image whose last byte lies right before a page that cannot be read, so that a read past its end
// faults at once, on the platform layer (mmap and PROT_NONE) and under Windows (VirtualAlloc and PAGE_NOACCESS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GuardedImage {
 public:
  explicit GuardedImage(const std::vector<uint8_t>& bytes);
  ~GuardedImage();
  GuardedImage(const GuardedImage&) = delete;
  GuardedImage& operator=(const GuardedImage&) = delete;

  // Null when the pages could not be had.
  const uint8_t* data() const { return data_; }

 private:
  uint8_t* pages_ = nullptr;
  size_t pagesBytes_ = 0;
  const uint8_t* data_ = nullptr;
};

// Writes 32-bit top-down pixels (B, G, R, X in memory) as a PNG file, with stored deflate blocks and no
// dependency beyond the C++ library.
#pragma once

#include <cstdint>
#include <string>

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height);

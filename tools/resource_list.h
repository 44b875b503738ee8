// The bitmap resources of a PE module, as `qorvel list` shows them and `draw --resource all` draws them.
#pragma once

#include <string>
#include <vector>

struct BitmapResource {
  int id = 0;
  int width = 0;
  int height = 0;  // negative for top-down rows
  int bitCount = 0;
  int colourCount = 0;
  bool measured = false;  // QDIB_GetInfo took it
};

// Every RT_BITMAP of the module at path that the library draws (a number from 0 to 65535, as the exports take
// them), in the order of their numbers (from 1), with the size QDIB_GetInfo gives and the depth and colours of its
// header. False when LoadLibraryExA refuses the file.
bool ListBitmapResources(const std::string& path, std::vector<BitmapResource>* bitmaps);

// What the qorvel command reads of a GIF file itself: the logical screen, the first image (the one the library
// draws, whose size may differ from the screen's), how much of that image the file holds, and why the library
// would refuse the file. All reads stay inside the bytes given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifLayout {
  std::string fault;  // why the file cannot be drawn, or ""
  int screenWidth = 0;
  int screenHeight = 0;
  bool hasImage = false;  // the first image's descriptor was read
  int imageWidth = 0;
  int imageHeight = 0;
  bool interlaced = false;
  int rowsHeld = 0;        // whole rows of the first image that its data yields, in the order stored
  bool shortOfRows = false;
  bool dataCut = false;    // the file ends inside the first image's data (else its end code came early)
};

GifLayout ReadGifLayout(const std::vector<unsigned char>& file);

// What the qorvel command reads of a GIF file itself: the logical screen, the first image (the one the library
// draws, whose size may differ from the screen's), how much of that image the file holds, what else the file
// holds, and why the library would refuse the file. It walks the file by the library's own block walk, header
// rules and LZW steps (gif/gif_walk.h, gif/lzw_count.h), so its verdicts are the library's. All reads go through
// the window: the headers, the first image's data as far as its pixels reach, and a walk of bounded length over
// the blocks behind it.
#pragma once

#include <cstdint>
#include <string>

#include "byte_window.h"
#include "gif/gif_stream.h"

struct GifLayout {
  std::string measureFault;  // why QGIF_GetFileInfo refuses the file, or ""
  std::string fault;         // why QGIF_DrawFile refuses it (measureFault aside), or ""
  bool notGif = false;  // the walk found no GIF header
  std::string version;  // "87a" or "89a"
  int screenWidth = 0;
  int screenHeight = 0;
  int globalTableEntries = 0;  // 0: no global colour table
  int background = 0;          // the screen's background index
  bool hasImage = false;  // the first image's descriptor was read
  int imageLeft = 0;
  int imageTop = 0;
  int imageWidth = 0;
  int imageHeight = 0;
  bool interlaced = false;
  int localTableEntries = 0;  // 0: the first image has no local colour table
  int transparentIndex = -1;  // of the first image's graphic control extension, or -1
  int imageCount = 0;         // images whose descriptors the file holds whole
  bool imageCountComplete = true;  // false: the walk stopped at its bound, and there may be more
  int rowsHeld = 0;           // whole rows of the first image that its data yields, in the order stored
  bool shortOfRows = false;   // its data yields fewer pixels than the image claims
  bool dataRanOut = false;    // the first image's data ends without its end code: the rest is drawn in entry 0
  bool dataCut = false;       // the file ends inside the first image's data
};

GifLayout ReadGifLayout(ByteWindow* file);

// The layout of the size bytes (or fewer) that read hands over from source, read no further than the walk needs:
// through the first image's data, then the blocks after it as far as the count of images goes. The faults and
// notGif as ReadGifLayout finds them, but for measureFault and the text of a file that is no GIF.
GifLayout ReadGifLayoutFrom(GifSourceRead read, void* source, uint64_t size);

// Storage of the GIF decoder's module-wide records.
#include "gif/gif_state.h"

LzwDecoderState LzwState;
int emptySubBlockSeen;
GifColorTable globalColorTable;
uint8_t subBlockScratch[256];
GifImageSize LastGifImage;
GifDrawBlock LastGifDrawBlock;
std::mutex GifRoadLock;

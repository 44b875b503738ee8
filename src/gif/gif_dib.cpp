// The row stride of the 24-bit DIB that a decoded GIF image is drawn from.
#include "gif/gif_dib.h"

int GifDibStride(int width) { return int((24 * int64_t(width) + 31) / 32 * 4); }

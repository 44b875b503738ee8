// Storage of the GIF decoder's module-wide records.
#include "gif/gif_state.h"

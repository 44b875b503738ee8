// The GIF decoder's module-wide records, zero when the library is loaded.
#pragma once

// The Win32 GDI, USER and kernel operations that the library's drawing paths end in, from the real system or
// from the POSIX platform layer; library code includes this header and nothing system-specific.
#pragma once

#include "qorvel32.h"

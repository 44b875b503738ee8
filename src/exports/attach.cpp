// The module's attach routine: the library keeps no state that needs setting up, so it only reports success.
#include "dib/gdi_surface.h"

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

// The module's attach routine: the library keeps nothing from call to call that needs giving back.
#include "qorvel32.h"

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

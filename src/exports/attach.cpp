// The module's attach routine. The only thing the library keeps from call to call that needs giving back is
// the GIF road's kept block, freed when the module is unloaded.
#include "gif/gif_draw_block.h"
#include "qorvel32.h"

#if defined(_WIN32)
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // At process exit (reserved set) the heap goes with the process; only an unload by FreeLibrary frees. No call
  // of the library can be running then, so the block is freed without the lock.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) ReleaseKeptGifDrawBlock();
  return TRUE;
}
#else
__attribute__((destructor)) static void DetachQorvel32() { ReleaseKeptGifDrawBlock(); }
#endif

/* A program linked by Microsoft-compatible tools (clang for the msvc target, lld-link) against Qorvel32.lib alone,
   without any C runtime: it shows that the import library resolves an export, with the caller's calling
   convention, to the DLL's own name. Exit status 0 when QGIF_GetFileInfo measures rings.gif as 160 x 96. */
__declspec(dllimport) int __stdcall QGIF_GetFileInfo(const char* path, int* widthOut, int* heightOut);
__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

void __stdcall entry(void) {
  int width = -1, height = -1;
  const int found = QGIF_GetFileInfo("rings.gif", &width, &height);
  ExitProcess(found == 1 && width == 160 && height == 96 ? 0 : 1);
}

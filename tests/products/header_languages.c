/* A host that includes the installed headers; compiled as C89, C99, C11 and C++11 by check_header_languages.cmake.
   The size checks of the platform layer's types run where the language has them (C11, C++11). */
#include "qorvel32.h"
#include "qorvel_diagnostics.h"

int main(void) {
  RECT area = {0, 0, 16, 16};
  BOOL drawn = FALSE;
  int width = 0, height = 0;
  if (QBMP_GetFileInfo("missing.bmp", &width, &height) == 0) drawn = TRUE;
  return drawn == TRUE && area.right == 16 && QdiagLiveCount(QDIAG_FILE) == 0 && RGB(1, 2, 3) == 0x030201 ? 0 : 1;
}

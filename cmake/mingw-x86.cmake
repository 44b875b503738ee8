# Cross build for 32-bit Windows with mingw-w64; test programs run under Wine in a 32-bit prefix.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QORVEL_MINGW_TRIPLE i686-w64-mingw32)
set(QORVEL_WINE_ARCH win32)
set(QORVEL_WINE_PREFIX_NAME wine-x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

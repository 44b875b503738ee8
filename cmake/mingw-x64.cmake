# Cross build for 64-bit Windows with mingw-w64; test programs run under Wine in a 64-bit prefix.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(QORVEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(QORVEL_WINE_ARCH win64)
set(QORVEL_WINE_PREFIX_NAME wine-x64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

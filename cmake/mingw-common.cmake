# What both mingw-w64 cross builds share; the toolchain file of each architecture sets QORVEL_MINGW_TRIPLE,
# QORVEL_WINE_ARCH (win32 or win64) and QORVEL_WINE_PREFIX_NAME, then includes this.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QORVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QORVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QORVEL_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QORVEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(QORVEL_WINEPREFIX "$ENV{HOME}/.cache/qorvel/${QORVEL_WINE_PREFIX_NAME}" CACHE PATH "Wine prefix for the tests")
# Test programs run under Wine through scripts/wine-test, which tells a failed test from a process that died
# on its way out after every test passed.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEARCH=${QORVEL_WINE_ARCH} WINEPREFIX=${QORVEL_WINEPREFIX} WINEDEBUG=-all
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-test)

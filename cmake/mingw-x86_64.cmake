# 64-bit Windows; used by scripts/build-windows.sh x86_64.
set(MORVANE_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)

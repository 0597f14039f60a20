# SPDX-License-Identifier: MIT
# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
# The tests run under Wine when it is installed (wine, as CMake's emulator).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QVGL_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: std::thread and std::mutex need it in GCC 12.
set(CMAKE_C_COMPILER ${QVGL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QVGL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_ASM_COMPILER ${QVGL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_RC_COMPILER ${QVGL_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${QVGL_MINGW_TRIPLE}-objdump CACHE FILEPATH "The MinGW objdump")

set(CMAKE_FIND_ROOT_PATH /usr/${QVGL_MINGW_TRIPLE} /usr/share/mingw-w64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages such as an installed qvGL may sit in any prefix.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The compiler's own runtime (libstdc++, libgcc, winpthread) goes into each
# DLL and program, so that nothing but system DLLs is needed beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

find_program(QVGL_WINE NAMES wine wine64)
if(QVGL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${QVGL_WINE}")
endif()

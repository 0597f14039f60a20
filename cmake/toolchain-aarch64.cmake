# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Arm Linux with Debian's cross toolchain
# (crossbuild-essential-arm64) and the :arm64 libraries installed beside the
# native ones: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake.
# The test programs run under qemu-aarch64 through the emulator set below.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QVGL_TRIPLE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${QVGL_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QVGL_TRIPLE}-g++)
set(CMAKE_ASM_COMPILER ${QVGL_TRIPLE}-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE ${QVGL_TRIPLE})

# Multiarch: the arm64 libraries live in /usr/lib/aarch64-linux-gnu, the
# headers are shared in /usr/include; programs (python3, the generator) are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${QVGL_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${QVGL_TRIPLE}/pkgconfig:/usr/share/pkgconfig)

find_program(QVGL_QEMU NAMES qemu-aarch64-static qemu-aarch64)
if(QVGL_QEMU)
  # The multiarch root (/lib/ld-linux-aarch64.so.1, libc6:arm64) rather than
  # -L /usr/${QVGL_TRIPLE}: under the cross toolchain's copy a program's
  # second thread never runs here.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QVGL_QEMU} -L /)
endif()

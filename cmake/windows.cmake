# SPDX-License-Identifier: MIT
# What a Windows build needs before the library's targets are made.

# MinGW's GL/gl.h stops at OpenGL 1.1 and its GL/glext.h is older than the
# registry the entry points come from: the sources take the Khronos headers
# the Linux build uses (GL/gl.h, GL/glext.h, KHR/khrplatform.h; they know
# Windows), from a folder of their own so that nothing else of it is seen.
set(QVGL_GL_HEADERS "/usr/include" CACHE PATH "The folder with GL/glext.h and KHR/khrplatform.h")
if(NOT EXISTS "${QVGL_GL_HEADERS}/GL/glext.h" OR NOT EXISTS "${QVGL_GL_HEADERS}/KHR/khrplatform.h")
  message(FATAL_ERROR "The Khronos GL headers are missing in ${QVGL_GL_HEADERS}: install the Debian "
                      "package 'libgl-dev', or set QVGL_GL_HEADERS.")
endif()
set(QVGL_GL_HEADER_LINK "${CMAKE_BINARY_DIR}/gl-headers")
file(MAKE_DIRECTORY "${QVGL_GL_HEADER_LINK}")
foreach(dir IN ITEMS GL KHR)
  file(CREATE_LINK "${QVGL_GL_HEADERS}/${dir}" "${QVGL_GL_HEADER_LINK}/${dir}" SYMBOLIC)
endforeach()
include_directories(BEFORE SYSTEM "${QVGL_GL_HEADER_LINK}")

# The sources mark some definitions hidden, which a PE DLL already is unless
# exported; GCC says it ignores the mark, for each one.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-attributes>)

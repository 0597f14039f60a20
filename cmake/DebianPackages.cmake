# Debian packages with `cpack -G DEB` (scripts/package builds them):
#   libqvgl1     the shared libraries libqvGL.so.1 and libqvGL-headless.so.1
#   libqvgl-dev  headers, CMake package, pkg-config files, the .so links
#   qvgl-tools   qvglinfo
# The runtime's library dependencies come from dpkg-shlibdeps; what it cannot
# see is a GL vendor for GLX and EGL behind glvnd, and Mesa's llvmpipe for
# headless contexts on a machine without a GPU.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qvgl)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development tools)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
# Those become "Depends: libqvgl1 (= <version>)".
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(QVGL_PACKAGE_MAINTAINER "libqvGL developers <libqvgl@localhost>" CACHE STRING
    "The Maintainer field of the Debian packages")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QVGL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for the packages built against the libraries, and ldconfig runs.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# qvglinfo links libqvGL-headless.so.1 of the runtime package being built beside it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libqvgl1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libglx-mesa0 | libglx-vendor, libegl-mesa0 | libegl-vendor")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "OpenGL layer of an interactive 3D application - shared libraries\n"
  "libqvGL.so.1 exports an entry point for every GL function it knows, detects\n"
  "the driver's capabilities and offers render targets, shaders and debugging\n"
  "aids; libqvGL-headless.so.1 makes a desktop GL context with no window.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqvgl-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The headers include GL/gl.h and GL/glext.h, qvgl.pc requires gl, and the
# CMake package links libGL.so.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libgl-dev")
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "OpenGL layer of an interactive 3D application - development files\n"
  "Headers under /usr/include/qvGL, the CMake package (find_package(qvGL CONFIG)\n"
  "gives qvGL::qvGL and qvGL::headless) and the pkg-config files qvgl and\n"
  "qvgl-headless.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME qvgl-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION
  "OpenGL layer of an interactive 3D application - tools\n"
  "qvglinfo reports what the GL driver offers, the library's capability\n"
  "answers, how each entry point was resolved and the implementation limits.")

include(CPack)

// SPDX-License-Identifier: MIT
// Compile-time proof that every exported prototype is the system headers' own:
// GL/gl.h for OpenGL 1.1 (and the 1.2, 1.3 and imaging names it declares),
// GL/glext.h for the rest.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <type_traits>

#include <qvGL/gl/entry_points.h>

#define QVGL_CHECK(name) \
    static_assert(std::is_same_v<decltype(&::name), decltype(&::qv_##name)>, "qv_" #name " differs from the GL headers");
#define QVGL_CHECK_DIRECT(name) QVGL_CHECK(name)
#define QVGL_CHECK_SLOT(name) QVGL_CHECK(name)
#include "gl_prototype_check.inc"

// SPDX-License-Identifier: MIT
// Built into the fakegl_exports variant only: a system GL library that exports
// glFSInfo, and glBlendColor beyond OpenGL 1.1, by name.

#include "Recording.h"

extern "C" FAKEGL_API void glFSInfo(GLuint value) { fakegl::recorders::glFSInfo(value); }

extern "C" FAKEGL_API void APIENTRY glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    fakegl::recorders::glBlendColor(red, green, blue, alpha);
}

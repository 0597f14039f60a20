// SPDX-License-Identifier: MIT
#pragma once
// For the probes that link no GL library: clears the current context's
// buffer to a colour through EGL's get-proc-address and reads a pixel back.

#include <EGL/egl.h>
#include <GL/gl.h>

namespace qvGL::test {

// Whether pixel (x, y) came back as the colour (each channel 0 or 1) with no GL error.
inline bool clearsTo(PFNEGLGETPROCADDRESSPROC getProcAddress, int red, int green, int blue, int x = 0, int y = 0) {
    auto clearColor = reinterpret_cast<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>(getProcAddress("glClearColor"));
    auto clear = reinterpret_cast<void (*)(GLbitfield)>(getProcAddress("glClear"));
    auto readPixels = reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>(
        getProcAddress("glReadPixels"));
    auto getError = reinterpret_cast<GLenum (*)()>(getProcAddress("glGetError"));
    if (!clearColor || !clear || !readPixels || !getError) return false;
    clearColor(GLfloat(red), GLfloat(green), GLfloat(blue), 1.0f);
    clear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0] == red * 255 && pixel[1] == green * 255 && pixel[2] == blue * 255 && getError() == GL_NO_ERROR;
}

}  // namespace qvGL::test

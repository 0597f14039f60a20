// SPDX-License-Identifier: MIT
// The same few calls, OpenGL 1.1 and slot functions, made directly
// (QVGL_DIRECT_CALLS) or through the entry points: traced by apitrace, both
// programs must give the same GL calls. Prints the pixel it reads back.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/headless/HeadlessContext.h>

#ifdef QVGL_DIRECT_CALLS
#define CALL(name) name
#else
#define CALL(name) qv_##name
#endif

int main() {
    qvGL::HeadlessContext context(qvGL::HeadlessContext::Options{});
    if (!context.valid() || !context.makeCurrent()) {
        std::fprintf(stderr, "no context: %s\n", context.error().c_str());
        return 1;
    }
#ifndef QVGL_DIRECT_CALLS
    qvGL::initializeExtensions();
#endif
    CALL(glClearColor)(0.0f, 1.0f, 0.0f, 1.0f);
    CALL(glClear)(GL_COLOR_BUFFER_BIT);
    CALL(glActiveTexture)(GL_TEXTURE1);
    CALL(glBlendColor)(0.25f, 0.5f, 0.75f, 1.0f);
    GLuint framebuffer = 0;
    CALL(glGenFramebuffers)(1, &framebuffer);
    CALL(glBindFramebuffer)(GL_FRAMEBUFFER, framebuffer);
    CALL(glBindFramebuffer)(GL_FRAMEBUFFER, 0);
    CALL(glDeleteFramebuffers)(1, &framebuffer);
    CALL(glActiveTexture)(GL_TEXTURE0);
    unsigned char pixel[4] = {};
    CALL(glReadPixels)(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    std::printf("%d %d %d %d\n", pixel[0], pixel[1], pixel[2], pixel[3]);
    return 0;
}

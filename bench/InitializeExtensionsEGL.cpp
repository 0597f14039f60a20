// SPDX-License-Identifier: MIT
// One qvGL::initializeExtensions() for counting instructions under callgrind
// (entry_point_instructions.sh), in an EGL program that links libqvGL and
// libEGL.so.1 only: no libGL.so.1, libGLX.so.0 or X library in the process,
// as on a server. Built a second time as InitializeExtensionsGL, linked to
// libGL.so.1 as well, as a desktop GL program is. The context is
// surfaceless, on Mesa's EGL vendor.
//   InitializeExtensionsEGL first|later

#include <cstdio>
#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <qvGL/gl/InitializeExtensions.h>

extern "C" __attribute__((noinline)) void qvgl_measured() {
    qvGL::initializeExtensions();
    asm volatile("" ::: "memory");
}

int main(int argc, char** argv) {
    const bool later = argc > 1 && std::strcmp(argv[1], "later") == 0;
    if (argc < 2 || (!later && std::strcmp(argv[1], "first") != 0)) {
        std::fprintf(stderr, "usage: %s first|later\n", argv[0]);
        return 2;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display =
        getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0, configs = 0;
    EGLConfig config = nullptr;
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API) ||
        !eglChooseConfig(display, attributes, &config, 1, &configs) || configs == 0) {
        std::fprintf(stderr, "InitializeExtensionsEGL: no surfaceless EGL display for OpenGL\n");
        return 1;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::fprintf(stderr, "InitializeExtensionsEGL: no current context\n");
        return 1;
    }
    if (later) qvGL::initializeExtensions();  // unmeasured
    qvgl_measured();
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}

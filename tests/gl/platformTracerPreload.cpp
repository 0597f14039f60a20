// SPDX-License-Identifier: MIT
// A tracer of the kind users preload: it defines glClear (OpenGL 1.1) and
// glActiveTexture and glBlendColor (slot functions), counts each call and
// forwards it to the next definition. The test reads the counts back.

#include <dlfcn.h>

#include <GL/gl.h>

#include <atomic>
#include <cstring>

namespace {

std::atomic<int> clears{0}, activeTextures{0}, blendColors{0};

template <class Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void glClear(GLbitfield mask) {
    ++clears;
    static auto real = next<void (*)(GLbitfield)>("glClear");
    real(mask);
}

__attribute__((visibility("default"))) void glActiveTexture(GLenum unit) {
    ++activeTextures;
    static auto real = next<void (*)(GLenum)>("glActiveTexture");
    real(unit);
}

__attribute__((visibility("default"))) void glBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    ++blendColors;
    static auto real = next<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glBlendColor");
    real(red, green, blue, alpha);
}

// The calls the tracer saw of one of its three functions; -1 for another name.
__attribute__((visibility("default"))) int qvTracerCalls(const char* name) {
    if (std::strcmp(name, "glClear") == 0) return clears;
    if (std::strcmp(name, "glActiveTexture") == 0) return activeTextures;
    if (std::strcmp(name, "glBlendColor") == 0) return blendColors;
    return -1;
}

}  // extern "C"

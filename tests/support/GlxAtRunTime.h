// SPDX-License-Identifier: MIT
#pragma once
// GLX reached at run time, as libqvGL-headless reaches it, so that a test
// program asking GLX what is current links no X or GLX library and runs on a
// machine without X. The GLX test programs link libGL.so.1 as a GLX
// application does; the EGL ones find GLX only where the headless library
// loaded it for a GLX context.

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace qvGL::test {

// A GLX function of the process's GLX library, or null when none is loaded
// (then no GLX context can be current either).
inline void* glxFunction(const char* name) {
    if (void* linked = dlsym(RTLD_DEFAULT, name)) return linked;
    for (const char* library : {"libGLX.so.0", "libGL.so.1"}) {
        if (void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD)) {
            void* found = dlsym(handle, name);
            dlclose(handle);  // only drops the reference NOLOAD took
            if (found) return found;
        }
    }
    return nullptr;
}

// glXGetCurrentContext(), or null without GLX.
inline const void* glxCurrentContext() {
    using Call = void* (*)();
    auto call = reinterpret_cast<Call>(glxFunction("glXGetCurrentContext"));
    return call ? call() : nullptr;
}

// glXGetProcAddressARB(name), or null without GLX.
inline void* glxProcAddress(const char* name) {
    using Call = void (*(*)(const unsigned char*))();
    auto call = reinterpret_cast<Call>(glxFunction("glXGetProcAddressARB"));
    return call ? reinterpret_cast<void*>(call(reinterpret_cast<const unsigned char*>(name))) : nullptr;
}

// Set by the no-X run (libX11, libGLX and libGL hidden): a GLX context is
// then refused first of all because GLX is absent.
inline bool withoutX() {
    const char* value = std::getenv("QVGL_TEST_WITHOUT_X");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace qvGL::test

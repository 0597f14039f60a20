#include <qvGL/gl/detail/platform.h>

#include <dlfcn.h>
#include <GL/glx.h>

#include <atomic>

namespace qvGL::platform {
namespace {

using EglGetCurrentContextFn = void* (*)();
using EglGetProcAddressFn = void* (*)(const char*);

// EGL is looked up, not linked, so that a GLX application never loads libEGL.
// Only a found address is kept: libEGL may be loaded after the first look.
// Threads may look at once; they find the same address, so relaxed suffices.
template <class Fn>
Fn eglFunction(std::atomic<Fn>& cache, const char* name) {
    Fn fn = cache.load(std::memory_order_relaxed);
    if (!fn) {
        fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
        if (fn) cache.store(fn, std::memory_order_relaxed);
    }
    return fn;
}

std::atomic<EglGetCurrentContextFn> eglGetCurrentContextCache{nullptr};
std::atomic<EglGetProcAddressFn> eglGetProcAddressCache{nullptr};

void* eglCurrentContext() {
    auto fn = eglFunction(eglGetCurrentContextCache, "eglGetCurrentContext");
    return fn ? fn() : nullptr;
}

}  // namespace

LibraryHandle loadSystemGL() {
    return dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);
}

void* libraryProcAddress(LibraryHandle library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void* contextProcAddress(const char* name) {
    if (glXGetCurrentContext()) {
        return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    }
    if (eglCurrentContext()) {
        auto fn = eglFunction(eglGetProcAddressCache, "eglGetProcAddress");
        return fn ? fn(name) : nullptr;
    }
    return nullptr;
}

ContextHandle currentContext() {
    if (GLXContext glx = glXGetCurrentContext()) return glx;
    return eglCurrentContext();
}

}  // namespace qvGL::platform

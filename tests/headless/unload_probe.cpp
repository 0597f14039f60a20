// SPDX-License-Identifier: MIT
// Loads and unloads a plugin that uses the headless library, as an
// application with plugins does: every load makes a context that draws, and
// unloading never terminates an EGL display that the application itself
// uses. Prints how much the process grew a cycle (for the record; not a
// check). Usage: unload_probe <plugin> <cycles>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ClearAndRead.h"

namespace {

long residentKilobytes() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) kilobytes = std::atol(line + 6);
    }
    std::fclose(status);
    return kilobytes;
}

bool cycle(const char* plugin, int index) {
    void* handle = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "FAIL: load %d: %s\n", index, dlerror());
        return false;
    }
    auto drawOnce = reinterpret_cast<int (*)(char*, int)>(dlsym(handle, "drawOnce"));
    char error[512] = "";
    const bool drew = drawOnce && drawOnce(error, sizeof error);
    dlclose(handle);
    if (!drew) std::fprintf(stderr, "FAIL: load %d: %s\n", index, drawOnce ? error : "no drawOnce");
    return drew;
}

// The application's own EGL context on the surfaceless display, through a
// libEGL it loads itself (so that the first phase ran without it).
struct OwnContext {
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;

    template <typename Function>
    Function call(const char* name) {
        return reinterpret_cast<Function>(dlsym(egl, name));
    }

    bool make() {
        if (!egl) return false;
        auto getPlatformDisplay = call<PFNEGLGETPLATFORMDISPLAYPROC>("eglGetPlatformDisplay");
        auto initialize = call<PFNEGLINITIALIZEPROC>("eglInitialize");
        auto bindApi = call<PFNEGLBINDAPIPROC>("eglBindAPI");
        auto chooseConfig = call<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
        auto createSurface = call<PFNEGLCREATEPBUFFERSURFACEPROC>("eglCreatePbufferSurface");
        auto createContext = call<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
        makeCurrent = call<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
        getProcAddress = call<PFNEGLGETPROCADDRESSPROC>("eglGetProcAddress");
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (!initialize(display, nullptr, nullptr) || !bindApi(EGL_OPENGL_API)) return false;
        const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                        EGL_RED_SIZE, 8, EGL_NONE};
        EGLConfig config;
        EGLint count = 0;
        if (!chooseConfig(display, configAttribs, &config, 1, &count) || count == 0) return false;
        const EGLint surfaceAttribs[] = {EGL_WIDTH, 4, EGL_HEIGHT, 4, EGL_NONE};
        surface = createSurface(display, config, surfaceAttribs);
        context = createContext(display, config, EGL_NO_CONTEXT, nullptr);
        return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT;
    }

    // Makes it current and clears it to blue; false when it cannot.
    bool draws() {
        if (!makeCurrent(display, surface, surface, context)) return false;
        return qvGL::test::clearsTo(getProcAddress, 0, 0, 1);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: unload_probe <plugin> <cycles>\n");
        return 2;
    }
    const char* plugin = argv[1];
    // Under valgrind a cycle takes seconds: a few show the same faults.
    const char* preload = std::getenv("LD_PRELOAD");
    const bool underValgrind = preload && std::strstr(preload, "vgpreload");
    const int cycles = underValgrind ? 3 : std::atoi(argv[2]);
    constexpr int kWarmUp = 20;
    long warm = 0;
    for (int index = 1; index <= cycles; ++index) {
        if (!cycle(plugin, index)) return 1;
        if (index == kWarmUp) warm = residentKilobytes();
    }
    if (cycles > kWarmUp) {
        std::printf("%d loads: %.1f kB a cycle after the first %d\n", cycles,
                    double(residentKilobytes() - warm) / (cycles - kWarmUp), kWarmUp);
    }

    OwnContext own;
    if (!own.make() || !own.draws()) {
        std::fprintf(stderr, "FAIL: the application's own EGL context\n");
        return 1;
    }
    for (int index = 1; index <= 3; ++index) {
        if (!cycle(plugin, cycles + index)) return 1;
        if (!own.draws()) {
            std::fprintf(stderr, "FAIL: unloading the plugin broke the application's EGL display\n");
            return 1;
        }
    }
    return 0;
}

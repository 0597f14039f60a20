// SPDX-License-Identifier: MIT
// Run by run_without_x.sh where libX11, libGLX and libGL cannot be loaded:
// an EGL context draws, and a GLX context says that GLX is absent. Links
// only libqvGL-headless and libEGL, so that nothing else brings X in.

#include <qvGL/headless/HeadlessContext.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "ClearAndRead.h"

namespace {

int failed(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main() {
    qvGL::HeadlessContext::Options options;
    options.width = 7;
    options.height = 3;
    qvGL::HeadlessContext egl(options);
    if (!egl.valid()) return failed("EGL context: " + egl.error());
    if (!qvGL::test::clearsTo(&eglGetProcAddress, 1, 1, 0, 6, 2)) return failed("the EGL context did not draw yellow");

    options.glx = true;
    options.display = ":0";
    qvGL::HeadlessContext glx(options);
    if (glx.valid()) return failed("a GLX context was made without X");
    if (glx.error().rfind("GLX is absent: ", 0) != 0) return failed("the GLX error is \"" + glx.error() + "\"");
    if (!egl.isCurrent()) return failed("the failed GLX context took the EGL context away");
    if (dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) return failed("libX11.so.6 is loaded after all");
    std::printf("%s\n", glx.error().c_str());
    return 0;
}

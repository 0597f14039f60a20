// SPDX-License-Identifier: MIT
// A million calls of one kind, for counting instructions per call under
// callgrind (see entry_point_instructions.sh): the count does not depend on
// the machine's load, unlike the timings of EntryPointsBench.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

int main(int argc, char** argv) {
    const char* kind = argc > 1 ? argv[1] : "";
    qvGL::initializeExtensions();  // no context: slots take the GL library's exports
    auto blendColor = reinterpret_cast<PFNGLBLENDCOLORPROC>(dlsym(RTLD_DEFAULT, "glBlendColor"));
    constexpr int kCalls = 1000000;
    if (std::strcmp(kind, "glClear") == 0) {
        for (int i = 0; i < kCalls; ++i) glClear(GL_COLOR_BUFFER_BIT);
    } else if (std::strcmp(kind, "qv_glClear") == 0) {
        for (int i = 0; i < kCalls; ++i) qv_glClear(GL_COLOR_BUFFER_BIT);
    } else if (std::strcmp(kind, "pointer_glBlendColor") == 0) {
        for (int i = 0; i < kCalls; ++i) blendColor(0.1f, 0.2f, 0.3f, 0.4f);
    } else if (std::strcmp(kind, "qv_glBlendColor") == 0) {
        for (int i = 0; i < kCalls; ++i) qv_glBlendColor(0.1f, 0.2f, 0.3f, 0.4f);
    } else if (std::strcmp(kind, "glColor4ub") == 0) {
        for (int i = 0; i < kCalls; ++i) glColor4ub(1, 2, 3, 4);
    } else if (std::strcmp(kind, "qv_glColor4ub") == 0) {
        for (int i = 0; i < kCalls; ++i) qv_glColor4ub(1, 2, 3, 4);
    } else if (std::strcmp(kind, "none") != 0) {
        std::fprintf(stderr,
                     "usage: %s glClear|qv_glClear|pointer_glBlendColor|qv_glBlendColor|glColor4ub|qv_glColor4ub|none\n",
                     argv[0]);
        return 2;
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// The smallest C++ GL program, built once per loader for StartupBench: one
// GL call with no context current (the GL library's no-op dispatch), one call
// into the loader that needs no context, one into the C++ runtime (which an
// application has loaded anyway, so no build is charged for it), and exit.
// What a build takes from exec to exit beyond the build without a loader is
// what linking that loader costs.

#if defined(QVGL_STARTUP_QVGL)
#include <qvGL/gl/entry_points.h>
#elif defined(QVGL_STARTUP_GLEW)
#include <GL/glew.h>
#else
#include <GL/gl.h>
#endif

#include <exception>

int main() {
    if (std::get_terminate() == nullptr) return 1;
#if defined(QVGL_STARTUP_QVGL)
    qv_glClear(GL_COLOR_BUFFER_BIT);
    return 0;
#elif defined(QVGL_STARTUP_GLEW)
    glClear(GL_COLOR_BUFFER_BIT);
    return glewGetString(GLEW_VERSION) != nullptr ? 0 : 1;
#else
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
#endif
}

// An application built against the installed library only.
#include <qvGL/qvGL.h>

#include <cstdio>

int main() {
    // No context: the direct entry point still reaches the system library.
    const GLubyte* version = qv_glGetString(GL_VERSION);
    std::printf("initialised=%d version=%s\n", qvGL::isInitialized() ? 1 : 0, version ? "set" : "null");
    return qvGL::isInitialized() ? 1 : 0;
}

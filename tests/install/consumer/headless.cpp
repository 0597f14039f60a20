// An application's test built against the installed libraries only: a
// headless context from libqvGL-headless, drawn into through libqvGL.
#include <qvGL/headless/HeadlessContext.h>
#include <qvGL/qvGL.h>

#include <cstdio>

int main() {
    qvGL::HeadlessContext::Options options;
    options.width = 8;
    options.height = 8;
    options.depthStencil = true;
    qvGL::HeadlessContext context(options);
    if (!context.valid()) {
        std::printf("no context: %s\n", context.error().c_str());
        return 1;
    }
    qvGL::initializeExtensions();
    qv_glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    qv_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unsigned char pixel[4] = {};
    qv_glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    std::printf("%s: pixel %d %d %d %d, frame buffer objects %s\n", context.description().c_str(), pixel[0],
                pixel[1], pixel[2], pixel[3], qvGL::isFBOSupported() ? "yes" : "no");
    const bool green = pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0;
    return green && qv_glGetError() == GL_NO_ERROR ? 0 : 1;
}

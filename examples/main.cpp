// The library's demo: renders three layers of a small scene into render
// targets, composites them with FBOCompositor, writes the result as a PNG
// and prints what each step did and how long it took.
//
//   qvgl_demo [output.png]      (default: compositing-demo.png)

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/fbo/FrameBufferObject.h>

#include <cstdio>
#include <string>
#include <utility>

#include "DemoSteps.h"
#include "HeadlessContext.h"
#include "StepTimer.h"

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "compositing-demo.png";
    qvGL::test::HeadlessContext context;  // the layers bring their own buffers
    if (!context.valid()) {
        std::fprintf(stderr, "qvgl_demo: no headless GL context: %s\n", context.error().c_str());
        return 1;
    }
    qvGL::initializeExtensions();
    if (!qvGL::isFBOSupported() || !qvGL::extensionExists(qvGL::kShaderObjects)) {
        std::fprintf(stderr, "qvgl_demo: the context lacks frame buffer objects or shader objects\n");
        return 1;
    }

    demo::Demo demo;
    std::printf("compositing demo: %dx%d on %s\n", demo.width, demo.height,
                reinterpret_cast<const char*>(qv_glGetString(GL_RENDERER)));
    // One line a step, in order; a failed step ends the run.
    const std::pair<const char*, demo::StepTimer::Step> steps[] = {
        {"targets", [&] { return demo::makeTargets(demo); }},
        {"background", [&] { return demo::drawBackground(demo); }},
        {"solids", [&] { return demo::drawSolids(demo); }},
        {"overlay", [&] { return demo::drawOverlay(demo); }},
        {"composite", [&] { return demo::composite(demo); }},
        {"read back", [&] { return demo::readBack(demo); }},
        {"write", [&] { return demo::writeImage(demo, path); }},
    };
    demo::StepTimer timer;
    for (const auto& [name, step] : steps) {
        timer.run(name, step);
        if (!demo.failure.empty()) {
            std::fprintf(stderr, "qvgl_demo: %s failed: %s\n", name, demo.failure.c_str());
            return 1;
        }
    }
    std::printf("  %-11s %-58s %8.1f ms\n", "total", "", timer.totalMilliseconds());
    return 0;
}

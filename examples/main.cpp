// SPDX-License-Identifier: MIT
// The library's demo: renders three layers of a small scene into render
// targets, composites them with FBOCompositor (the fixed-function state the
// pass changes shown by a StateLeakCheck) and writes the result as a PNG; then
// draws the composite into the context's own frame buffer, keeps it in a
// DrawBackingStore and moves a marker over it, putting the picture back from
// the store between frames, and writes the last frame as a second PNG. It
// prints what each step did and how long it took.
//
//   qvgl_demo [output.png]      (default: compositing-demo.png; the last
//                                frame goes to output-frame.png beside it)

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/headless/HeadlessContext.h>

#include <cstdio>
#include <string>
#include <utility>

#include "DemoSteps.h"
#include "StepTimer.h"

namespace {

// "a/b.png" -> "a/b-frame.png"; a name not ending in ".png" gets "-frame.png" appended.
std::string framePath(const std::string& path) {
    const bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    return (png ? path.substr(0, path.size() - 4) : path) + "-frame.png";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "compositing-demo.png";
    demo::Demo demo;
    // The layers bring their own buffers; the context's pbuffer is the window
    // the backing store saves and restores, so it has the demo's size.
    qvGL::HeadlessContext::Options options;
    options.width = demo.width;
    options.height = demo.height;
    qvGL::HeadlessContext context(options);
    if (!context.valid()) {
        std::fprintf(stderr, "qvgl_demo: no headless GL context: %s\n", context.error().c_str());
        return 1;
    }
    qvGL::initializeExtensions();
    if (!qvGL::isFBOSupported() || !qvGL::extensionExists(qvGL::kShaderObjects)) {
        std::fprintf(stderr, "qvgl_demo: the context lacks frame buffer objects or shader objects\n");
        return 1;
    }

    std::printf("compositing demo: %dx%d on %s\n", demo.width, demo.height,
                reinterpret_cast<const char*>(qv_glGetString(GL_RENDERER)));
    // One line a step, in order; a failed step ends the run.
    const std::pair<const char*, demo::StepTimer::Step> steps[] = {
        {"targets", [&] { return demo::makeTargets(demo); }},
        {"background", [&] { return demo::drawBackground(demo); }},
        {"solids", [&] { return demo::drawSolids(demo); }},
        {"overlay", [&] { return demo::drawOverlay(demo); }},
        {"capture", [&] { return demo::captureState(demo); }},
        {"composite", [&] { return demo::composite(demo); }},
        {"compare", [&] { return demo::compareState(demo); }},
        {"read back", [&] { return demo::readBack(demo); }},
        {"write", [&] { return demo::writeImage(demo, path); }},
        {"window", [&] { return demo::drawToWindow(demo); }},
        {"grab", [&] { return demo::grabWindow(demo); }},
        {"marker", [&] { return demo::moveMarker(demo); }},
        {"read frame", [&] { return demo::readWindow(demo); }},
        {"write frame", [&] { return demo::writeImage(demo, framePath(path)); }},
    };
    demo::StepTimer timer;
    for (const auto& [name, step] : steps) {
        timer.run(name, step);
        for (const std::string& line : demo.details) std::printf("      %s\n", line.c_str());
        demo.details.clear();
        if (demo.failure.empty()) {
            // A step that leaves a GL error has gone wrong too, whatever it drew.
            if (const GLenum error = qv_glGetError(); error != GL_NO_ERROR) {
                char text[48];
                std::snprintf(text, sizeof text, "GL error 0x%04x", error);
                demo.failure = text;
            }
        }
        if (!demo.failure.empty()) {
            std::fprintf(stderr, "qvgl_demo: %s failed: %s\n", name, demo.failure.c_str());
            return 1;
        }
    }
    std::printf("  %-11s %-58s %8.1f ms\n", "total", "", timer.totalMilliseconds());
    return 0;
}

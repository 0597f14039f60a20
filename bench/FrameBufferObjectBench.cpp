// SPDX-License-Identifier: MIT
// What one frame of a render target costs: enable, clear, disable (with the
// resolve blits in the render-buffer multisample mode), per size and mode.
// The multisample mode is the context's: run with
//   MESA_GL_VERSION_OVERRIDE=3.0 MESA_EXTENSION_OVERRIDE=-GL_ARB_texture_multisample
// for the render-buffer mode.

#include <benchmark/benchmark.h>

#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include <qvGL/headless/HeadlessContext.h>

namespace {

using qvGL::FrameBufferObject;

bool haveContext() {
    static qvGL::HeadlessContext context;
    static const bool ready = context.valid() && (qvGL::initializeExtensions(), true);
    return ready;
}

// The mode the constructor picks, asked the same way.
const char* multisampleMode() {
    if (qvGL::extensionExists(qvGL::kTextureMultisample)) return "multisample textures";
    if (qvGL::extensionExists(qvGL::kFramebufferMultisample) && qvGL::extensionExists(qvGL::kFramebufferBlit))
        return "multisample render buffers + resolve";
    return "no multisample mode";
}

// range(0): size in pixels; range(1): 1 for a multisample request.
void BM_Frame(benchmark::State& state) {
    if (!haveContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    const int size = static_cast<int>(state.range(0));
    const bool multisample = state.range(1) != 0;
    FrameBufferObject target(FrameBufferObject::COLOR_TEXTURE | FrameBufferObject::DEPTH_TEXTURE |
                                 FrameBufferObject::SAMPLES_4,
                             0, 0, false, multisample);
    if (!target.resize(size, size)) {
        state.SkipWithError("the target is incomplete");
        return;
    }
    for (auto _ : state) {
        target.enable();
        qv_glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.disable();
        qv_glFinish();  // llvmpipe defers clears; count the finished work
    }
    state.SetLabel(multisample ? multisampleMode() : "single sample");
}
BENCHMARK(BM_Frame)->ArgsProduct({{256, 1024}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The per-frame resize of an application that passes the window size every frame.
void BM_ResizeToTheSameSize(benchmark::State& state) {
    if (!haveContext()) {
        state.SkipWithError("no headless GL context");
        return;
    }
    FrameBufferObject target(FrameBufferObject::COLOR_TEXTURE, 0, 0, false, false);
    target.resize(256, 256);
    for (auto _ : state) benchmark::DoNotOptimize(target.resize(256, 256));
}
BENCHMARK(BM_ResizeToTheSameSize);

}  // namespace

BENCHMARK_MAIN();

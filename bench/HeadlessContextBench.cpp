// SPDX-License-Identifier: MIT
// What a test fixture pays for its context on llvmpipe: making one (EGL
// surfaceless pbuffer, with and without depth and stencil, and a GLX pbuffer
// when $DISPLAY is set), and switching between two; and what capturing the
// driver's messages adds to a GL call that raises none and to one that does.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/DriverMessages.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/headless/HeadlessContext.h>

namespace {

using Options = qvGL::HeadlessContext::Options;

void makeContexts(benchmark::State& state, const Options& options) {
    for (auto _ : state) {
        qvGL::HeadlessContext context(options);
        if (!context.valid()) {
            state.SkipWithError(context.error().c_str());
            return;
        }
        // The driver allocates the buffers at the first draw.
        qv_glClear(GL_COLOR_BUFFER_BIT);
        qv_glFinish();
    }
}

void BM_Create_EGL(benchmark::State& state) { makeContexts(state, Options()); }

void BM_Create_EGL_DepthStencil(benchmark::State& state) {
    Options options;
    options.depthStencil = true;
    makeContexts(state, options);
}

void BM_Create_GLX(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no $DISPLAY");
        return;
    }
    Options options;
    options.glx = true;
    makeContexts(state, options);
}

void BM_MakeCurrent_Switch(benchmark::State& state) {
    qvGL::HeadlessContext first;
    qvGL::HeadlessContext second;
    if (!first.valid() || !second.valid()) {
        state.SkipWithError("no context");
        return;
    }
    for (auto _ : state) {
        first.makeCurrent();
        second.makeCurrent();
    }
}

// Arg 0: no capture; 1: captured, channel disabled; 2: captured into a sink.
void driverMessages(benchmark::State& state, GLenum capability) {
    qvGL::HeadlessContext context;
    if (!context.valid()) {
        state.SkipWithError(context.error().c_str());
        return;
    }
    qvGL::initializeExtensions();
    long lines = 0;
    if (state.range(0) > 0 && !qvGL::captureDriverMessages(true)) {
        state.SkipWithError("no GL_KHR_debug");
        return;
    }
    qvGL::debugChannel().setSink([&lines](const char*) { ++lines; });
    qvGL::debugChannel().enable(state.range(0) == 2);
    for (auto _ : state) {
        qv_glEnable(capability);
        qv_glGetError();
    }
    state.counters["lines"] = static_cast<double>(lines);
    if (state.range(0) > 0) qvGL::releaseDriverMessages();
    qvGL::debugChannel().enable(false);
    qvGL::debugChannel().setSink({});
}

void BM_DriverMessages_NoError(benchmark::State& state) { driverMessages(state, GL_DEPTH_TEST); }
void BM_DriverMessages_InvalidEnum(benchmark::State& state) { driverMessages(state, 0x1234); }

}  // namespace

BENCHMARK(BM_Create_EGL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Create_EGL_DepthStencil)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Create_GLX)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeCurrent_Switch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriverMessages_NoError)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_DriverMessages_InvalidEnum)->Arg(0)->Arg(1)->Arg(2);

BENCHMARK_MAIN();

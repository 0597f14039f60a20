// SPDX-License-Identifier: MIT
// What the basic state capsule costs: a capture, a comparison with no change
// and a reset, each with TOLVEN_DEBUG set. Built twice from this file:
//   BasicStateCapsuleBench        on llvmpipe: the time per operation;
//   BasicStateCapsuleBench_calls  on the recording fake driver: the GL calls
//                                 per operation (the counters; its times mean nothing).
// The comparison's frame lines go to /dev/null while it runs.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/BasicStateCapsule.h>

#include "../tools/StandardError.h"

#ifdef QVGL_BENCH_FAKE_DRIVER
#include "FakeGL.h"
#else
#include <qvGL/headless/HeadlessContext.h>
#endif

namespace {

using qvGL::BasicStateCapsule;

bool ready(benchmark::State& state) {
    static qvGL::tools::ScopedEnvironment debug("TOLVEN_DEBUG", "");
#ifdef QVGL_BENCH_FAKE_DRIVER
    static const bool initialised = [] {
        fakegl::reset();
        fakegl::setCurrent(fakegl::Binding::EGL);
        fakegl::offerAll();
        fakegl::setString(GL_VERSION, "2.1");
        fakegl::setString(GL_EXTENSIONS, "");
        qvGL::initializeExtensions();
        return qvGL::extensionExists(qvGL::kMultitexture);
    }();
    if (!initialised) state.SkipWithError("the fake driver gave no multitexture capability");
    return initialised;
#else
    static auto* context = new qvGL::HeadlessContext();
    static const bool initialised = context->valid() && (qvGL::initializeExtensions(), true);
    if (!initialised) state.SkipWithError(context->valid() ? "no entry points" : context->error().c_str());
    return initialised && qvGL::extensionExists(qvGL::kMultitexture);
#endif
}

// Standard error to /dev/null for the life of the object.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 2);
            close(null);
        }
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

// Runs op once per iteration; on the fake driver also reports its calls.
template <class Op>
void measure(benchmark::State& state, Op op) {
#ifdef QVGL_BENCH_FAKE_DRIVER
    fakegl::clearRecords();
    op();
    const auto& calls = fakegl::calls();
    double queries = 0;
    for (const fakegl::Call& call : calls) {
        queries += call.name == "glGetIntegerv" || call.name == "glGetBooleanv" || call.name == "glGetFloatv";
    }
    state.counters["gl_calls"] = static_cast<double>(calls.size());
    state.counters["queries"] = queries;
    state.counters["glGetError"] = fakegl::callCount("glGetError");
    state.counters["glFinish"] = fakegl::callCount("glFinish");
#endif
    for (auto _ : state) {
        op();
#ifdef QVGL_BENCH_FAKE_DRIVER
        fakegl::clearRecords();
#endif
    }
}

void BM_Capture(benchmark::State& state) {
    if (!ready(state)) return;
    BasicStateCapsule capsule;
    measure(state, [&] { capsule.captureBasicState(); });
}

void BM_CompareUnchanged(benchmark::State& state) {
    if (!ready(state)) return;
    BasicStateCapsule capsule;
    capsule.captureBasicState();
    QuietStderr quiet;
    measure(state, [&] { capsule.compareToBasicState(); });
}

void BM_Reset(benchmark::State& state) {
    if (!ready(state)) return;
    BasicStateCapsule capsule;
    capsule.captureBasicState();
    measure(state, [&] { capsule.resetBasicState(); });
#ifndef QVGL_BENCH_FAKE_DRIVER
    if (qv_glGetError() != GL_NO_ERROR) state.SkipWithError("the reset raised a GL error");
#endif
}

// The printing of the live state, for scale: the reading plus 404 lines (to /dev/null).
void BM_PrintCurrent(benchmark::State& state) {
    if (!ready(state)) return;
    BasicStateCapsule capsule;
    QuietStderr quiet;
    measure(state, [&] { capsule.printCurrentBasicState(); });
}

}  // namespace

BENCHMARK(BM_Capture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompareUnchanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrintCurrent)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

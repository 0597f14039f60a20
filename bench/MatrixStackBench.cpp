// SPDX-License-Identifier: MIT
// A push and its pop through the deep stack, below the driver's depth (where
// it adds the mode query and the driver's depth query to glPushMatrix) and
// above it (a matrix saved and loaded back), against plain
// glPushMatrix/glPopMatrix, on llvmpipe's modelview stack of an EGL context.
//
// glvnd makes each binding's current-context query a getpid() system call,
// while glGetIntegerv makes none; so below the driver's depth the deep stack
// asks no binding, and the floor is the plain push and pop themselves (goal:
// at most 4x). Past the driver's depth a call must know the context; there
// the reference is what each call did when every one asked for the context
// first: one query of the home binding, the mode query, and the matrix saved
// or loaded back (goal: about as fast; the driver's depth query adds a few
// nanoseconds to a call of a few hundred). The table after the
// runs gives the ratios of one run.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GL/glx.h>

#include <cstdio>

#include <qvGL/gl/detail/MatrixStack.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

#include <qvGL/headless/HeadlessContext.h>

#include "MedianReporter.h"

namespace {

// One context for the process: the deep stack's home context.
bool ready(benchmark::State& state) {
    static auto* context = new qvGL::HeadlessContext();
    if (context->valid() && context->makeCurrent()) {
        qv_glMatrixMode(GL_MODELVIEW);
        return true;
    }
    state.SkipWithError(context->valid() ? "cannot make the context current" : context->error().c_str());
    return false;
}

void BM_Plain_glPushPopMatrix(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        qv_glPushMatrix();
        qv_glPopMatrix();
    }
}

// Past the driver's depth, each call as it was when every call asked for the
// context first: the home binding's query, the mode query, and the matrix
// saved or loaded back.
void BM_Reference_ContextCheckedDeepPushPop(benchmark::State& state) {
    if (!ready(state)) return;
    GLint mode = 0;
    GLdouble saved[16] = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(eglGetCurrentContext());
        qv_glGetIntegerv(GL_MATRIX_MODE, &mode);
        qv_glGetDoublev(GL_MODELVIEW_MATRIX, saved);
        benchmark::DoNotOptimize(eglGetCurrentContext());
        qv_glGetIntegerv(GL_MATRIX_MODE, &mode);
        qv_glLoadMatrixd(saved);
    }
}

void BM_Deep_BelowThreshold(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        qvGLPushMatrix();
        qvGLPopMatrix();
    }
}

void BM_Deep_AboveThreshold(benchmark::State& state) {
    if (!ready(state)) return;
    qvGLPushMatrix();  // fixes the limits on the first call
    const int threshold = qvGL::detail::MatrixStack::instance().threshold(GL_MODELVIEW);
    for (int depth = 2; depth <= threshold; ++depth) qvGLPushMatrix();
    for (auto _ : state) {
        qvGLPushMatrix();
        qvGLPopMatrix();
    }
    for (int depth = 1; depth <= threshold; ++depth) qvGLPopMatrix();
    if (qv_glGetError() != GL_NO_ERROR) state.SkipWithError("GL error");
}

// The binding queries on their own: each deep call makes one of the home binding's.
void BM_Query_eglGetCurrentContext(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(eglGetCurrentContext());
}

void BM_Query_glXGetCurrentContext(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(glXGetCurrentContext());
}

void BM_Query_homeContextCheck(benchmark::State& state) {
    if (!ready(state)) return;
    const qvGL::platform::CurrentContext home = qvGL::platform::currentContextAndBinding();
    for (auto _ : state) benchmark::DoNotOptimize(qvGL::platform::isCurrentContext(home.context, home.binding));
}

void summary(const qvGL::bench::MedianReporter& r) {
    using Reporter = qvGL::bench::MedianReporter;
    const double plain = r.seconds("BM_Plain_glPushPopMatrix");
    const double checked = r.seconds("BM_Reference_ContextCheckedDeepPushPop");
    const double below = r.seconds("BM_Deep_BelowThreshold");
    const double above = r.seconds("BM_Deep_AboveThreshold");
    std::printf("\nMedians in this run:\n");
    Reporter::heading("push + pop, as ratios to the plain calls");
    Reporter::row("plain glPushMatrix + glPopMatrix", plain, plain);
    Reporter::row("deep, below the threshold (goal <= 4x)", below, plain);
    Reporter::row("deep, above the threshold", above, plain);
    Reporter::heading("past the threshold, as ratios to a context check per call");
    Reporter::row("context check, mode, save / load at each call", checked, checked);
    Reporter::row("deep, above the threshold (goal ~1x)", above, checked);
    const double egl = r.seconds("BM_Query_eglGetCurrentContext");
    Reporter::heading("one query, as ratios to eglGetCurrentContext");
    Reporter::row("eglGetCurrentContext", egl, egl);
    Reporter::row("glXGetCurrentContext", r.seconds("BM_Query_glXGetCurrentContext"), egl);
    Reporter::row("the deep stack's home-context check", r.seconds("BM_Query_homeContextCheck"), egl);
}

}  // namespace

BENCHMARK(BM_Plain_glPushPopMatrix);
BENCHMARK(BM_Reference_ContextCheckedDeepPushPop);
BENCHMARK(BM_Deep_BelowThreshold);
BENCHMARK(BM_Deep_AboveThreshold);
BENCHMARK(BM_Query_eglGetCurrentContext);
BENCHMARK(BM_Query_glXGetCurrentContext);
BENCHMARK(BM_Query_homeContextCheck);

int main(int argc, char** argv) {
    qvGL::bench::MedianReporter reporter(&summary);
    return qvGL::bench::runWithMedians(argc, argv, reporter);
}

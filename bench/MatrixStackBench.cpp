// A push and its pop through the deep stack, below the driver's depth (where
// it adds a mode query and a current-context check to glPushMatrix) and above
// it (a matrix saved and loaded back), against plain glPushMatrix/glPopMatrix,
// on llvmpipe's modelview stack of an EGL context.
//
// The current-context check is what dominates below the threshold: glvnd
// makes each binding's query a getpid() system call. So the reference is the
// cheapest correct check: plain push and pop, each after one query of the
// home binding (eglGetCurrentContext) and the mode query. The table after the
// runs gives the ratios of one run.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GL/glx.h>

#include <cstdio>

#include <qvGL/gl/detail/MatrixStack.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/platform.h>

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

// What any correct deep push and pop must do below the threshold.
void BM_Floor_CheckedPushPopMatrix(benchmark::State& state) {
    if (!ready(state)) return;
    GLint mode = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eglGetCurrentContext());
        qv_glGetIntegerv(GL_MATRIX_MODE, &mode);
        qv_glPushMatrix();
        benchmark::DoNotOptimize(eglGetCurrentContext());
        qv_glGetIntegerv(GL_MATRIX_MODE, &mode);
        qv_glPopMatrix();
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
    const int threshold = qvGL::MatrixStack::instance().threshold(GL_MODELVIEW);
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
    const double floor = r.seconds("BM_Floor_CheckedPushPopMatrix");
    const double plain = r.seconds("BM_Plain_glPushPopMatrix");
    std::printf("\nMedians in this run:\n");
    Reporter::heading("push + pop, as ratios to the cheapest check");
    Reporter::row("plain glPushMatrix + glPopMatrix", plain, floor);
    Reporter::row("cheapest correct check (2 queries, 2 modes)", floor, floor);
    Reporter::row("deep, below the threshold", r.seconds("BM_Deep_BelowThreshold"), floor);
    Reporter::row("deep, above the threshold", r.seconds("BM_Deep_AboveThreshold"), floor);
    Reporter::heading("push + pop, as ratios to the plain calls");
    Reporter::row("deep, below the threshold", r.seconds("BM_Deep_BelowThreshold"), plain);
    Reporter::row("deep, above the threshold", r.seconds("BM_Deep_AboveThreshold"), plain);
    const double egl = r.seconds("BM_Query_eglGetCurrentContext");
    Reporter::heading("one query, as ratios to eglGetCurrentContext");
    Reporter::row("eglGetCurrentContext", egl, egl);
    Reporter::row("glXGetCurrentContext", r.seconds("BM_Query_glXGetCurrentContext"), egl);
    Reporter::row("the deep stack's home-context check", r.seconds("BM_Query_homeContextCheck"), egl);
}

}  // namespace

BENCHMARK(BM_Plain_glPushPopMatrix);
BENCHMARK(BM_Floor_CheckedPushPopMatrix);
BENCHMARK(BM_Deep_BelowThreshold);
BENCHMARK(BM_Deep_AboveThreshold);
BENCHMARK(BM_Query_eglGetCurrentContext);
BENCHMARK(BM_Query_glXGetCurrentContext);
BENCHMARK(BM_Query_homeContextCheck);

int main(int argc, char** argv) {
    qvGL::bench::MedianReporter reporter(&summary);
    return qvGL::bench::runWithMedians(argc, argv, reporter);
}

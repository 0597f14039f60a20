// A push and its pop through the deep stack, below the driver's depth (where
// it adds a mode query and a context check to glPushMatrix) and above it
// (a matrix saved and loaded back), against plain glPushMatrix/glPopMatrix,
// on llvmpipe's modelview stack. The current-context query that each call
// makes is measured on its own too.

#include <benchmark/benchmark.h>

#include <qvGL/gl/detail/MatrixStack.h>
#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/platform.h>

#include <qvGL/headless/HeadlessContext.h>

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

// Each deep push or pop asks for the current context once; this is that query.
void BM_CurrentContextQuery(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(qvGL::platform::currentContext());
}

}  // namespace

BENCHMARK(BM_CurrentContextQuery);
BENCHMARK(BM_Plain_glPushPopMatrix);
BENCHMARK(BM_Deep_BelowThreshold);
BENCHMARK(BM_Deep_AboveThreshold);
BENCHMARK_MAIN();

// What a backing store saves at 1920x1080 on llvmpipe, against the client-memory
// round trip it replaces, measured in one run and printed as three ratios:
//   draw() of a grabbed store       against glDrawPixels of the same pixels
//   regrab()                        against glReadPixels into client memory
//   subAreaRegrab of 64 x 64        against a full regrab()
// Every iteration ends with glFinish, so the time is the driver's work done,
// not just queued. Run with --benchmark_repetitions=5 for steadier ratios, and
// with LP_NUM_THREADS=0 (llvmpipe renders on the calling thread) for figures
// that a loaded machine does not move.

#include <benchmark/benchmark.h>

#include <qvGL/backing/DrawBackingStore.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include <cstdio>
#include <string>
#include <vector>

#include <qvGL/headless/HeadlessContext.h>
#include "RatioReporter.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

bool ready(benchmark::State& state) {
    static auto* context = [] {
        qvGL::HeadlessContext::Options options;
        options.width = kWidth;
        options.height = kHeight;
        auto* made = new qvGL::HeadlessContext(options);
        if (made->valid()) qvGL::initializeExtensions();
        return made;
    }();
    if (context->valid() && context->makeCurrent()) return true;
    state.SkipWithError(context->valid() ? "cannot make the context current" : context->error().c_str());
    return false;
}

// A picture in client memory and in the colour buffer.
std::vector<unsigned char>& picture() {
    static std::vector<unsigned char> pixels = [] {
        std::vector<unsigned char> p(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<unsigned char>(i * 7 + i / 4096);
        return p;
    }();
    return pixels;
}

// glDrawPixels with nothing in the way: no texturing (a store leaves it on),
// the raster position at the origin.
void drawPicture() {
    qv_glDisable(GL_TEXTURE_2D);
    qv_glDrawBuffer(GL_BACK);
    qv_glWindowPos2i(0, 0);
    qv_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    qv_glDrawPixels(kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, picture().data());
}

void finish(benchmark::State& state) {
    if (qv_glGetError() != GL_NO_ERROR) state.SkipWithError("GL error");
}

void BM_StoreDraw(benchmark::State& state) {
    if (!ready(state)) return;
    qvGL::DrawBackingStore store(GL_BACK, kWidth, kHeight);
    drawPicture();
    store.regrab();
    for (auto _ : state) {
        store.draw();
        qv_glFinish();
    }
    finish(state);
}

void BM_DrawPixels(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) {
        drawPicture();
        qv_glFinish();
    }
    finish(state);
}

void BM_StoreRegrab(benchmark::State& state) {
    if (!ready(state)) return;
    qvGL::DrawBackingStore store(GL_BACK, kWidth, kHeight);
    drawPicture();
    for (auto _ : state) {
        store.regrab();
        qv_glFinish();
    }
    finish(state);
}

void BM_ReadPixels(benchmark::State& state) {
    if (!ready(state)) return;
    drawPicture();
    std::vector<unsigned char> pixels(picture().size());
    qv_glReadBuffer(GL_BACK);
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (auto _ : state) {
        qv_glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        qv_glFinish();
        benchmark::DoNotOptimize(pixels.data());
    }
    finish(state);
}

void BM_StoreSubAreaRegrab64(benchmark::State& state) {
    if (!ready(state)) return;
    qvGL::DrawBackingStore store(GL_BACK, kWidth, kHeight);
    drawPicture();
    store.regrab();
    for (auto _ : state) {
        store.subAreaRegrab(900, 500, 64, 64);
        qv_glFinish();
    }
    finish(state);
}

// Two floors that explain the draw-back figure on llvmpipe: the store's quad
// sampled with GL_NEAREST instead of the store's GL_LINEAR (one texel fetch
// per pixel instead of four), and a clear (every pixel written once).
void BM_FloorNearestQuad(benchmark::State& state) {
    if (!ready(state)) return;
    qvGL::DrawBackingStore store(GL_BACK, kWidth, kHeight);
    drawPicture();
    store.regrab();
    store.captureAndSetGLState();
    qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glPushMatrix();
    qv_glLoadIdentity();
    qv_glMatrixMode(GL_PROJECTION);
    qv_glPushMatrix();
    qv_glLoadIdentity();
    for (auto _ : state) {
        qv_glBegin(GL_QUADS);
        qv_glTexCoord2f(0.0f, 0.0f);
        qv_glVertex3i(-1, -1, -1);
        qv_glTexCoord2f(1.0f, 0.0f);
        qv_glVertex3i(1, -1, -1);
        qv_glTexCoord2f(1.0f, 1.0f);
        qv_glVertex3i(1, 1, -1);
        qv_glTexCoord2f(0.0f, 1.0f);
        qv_glVertex3i(-1, 1, -1);
        qv_glEnd();
        qv_glFinish();
    }
    qv_glPopMatrix();
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glPopMatrix();
    store.restoreGLState();
    finish(state);
}

void BM_FloorClear(benchmark::State& state) {
    if (!ready(state)) return;
    qv_glDrawBuffer(GL_BACK);
    for (auto _ : state) {
        qv_glClear(GL_COLOR_BUFFER_BIT);
        qv_glFinish();
    }
    finish(state);
}

BENCHMARK(BM_StoreDraw)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FloorNearestQuad)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FloorClear)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_DrawPixels)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_StoreRegrab)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ReadPixels)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_StoreSubAreaRegrab64)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qvGL::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nAt %dx%d (how many times faster the store is):\n", kWidth, kHeight);
    reporter.printRatio("draw() against glDrawPixels from client memory", "BM_DrawPixels/process_time/real_time",
                        "BM_StoreDraw/process_time/real_time");
    reporter.printRatio("  the same quad with GL_NEAREST against glDrawPixels", "BM_DrawPixels/process_time/real_time",
                        "BM_FloorNearestQuad/process_time/real_time");
    reporter.printRatio("  a clear against glDrawPixels", "BM_DrawPixels/process_time/real_time", "BM_FloorClear/process_time/real_time");
    reporter.printRatio("regrab() against glReadPixels into client memory", "BM_ReadPixels/process_time/real_time",
                        "BM_StoreRegrab/process_time/real_time");
    reporter.printRatio("subAreaRegrab of 64x64 against a full regrab()", "BM_StoreRegrab/process_time/real_time",
                        "BM_StoreSubAreaRegrab64/process_time/real_time");
    benchmark::Shutdown();
    return 0;
}

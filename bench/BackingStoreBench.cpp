// SPDX-License-Identifier: MIT
// What a backing store saves at 1920x1080 on llvmpipe, against the client-memory
// round trip it replaces, measured in one run and printed as ratios:
//   draw() of a grabbed store       against glDrawPixels of the same pixels
//   regrab()                        against glReadPixels into client memory
//   subAreaRegrab of 64 x 64        against a full regrab()
// and what draw() costs against the floor of a GL copy, glBlitFramebuffer
// from a frame buffer on the store's own texture (goal: at most 1.15 times),
// with what its state bracket adds: the same quad without the bracket, and
// draw() with an application's state set that the bracket has to change.
// The set-up checks once that draw(), the blit and the quad as the store drew
// it with linear filtering give the same pixels byte for byte.
// Every iteration ends with glFinish, so the time is the driver's work done,
// not just queued. Run with --benchmark_repetitions=5 for steadier ratios, and
// with LP_NUM_THREADS=0 (llvmpipe renders on the calling thread) for figures
// that a loaded machine does not move.

#include <benchmark/benchmark.h>

#include <qvGL/backing/DrawBackingStore.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The store's quad with the matrices set, and nothing else of draw(): no
// bracket, no deep matrix stack. The store's state must be set around it.
void bareQuad() {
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
}

void identityMatrices(bool push) {
    qv_glMatrixMode(GL_MODELVIEW);
    push ? qv_glPushMatrix() : qv_glPopMatrix();
    if (push) qv_glLoadIdentity();
    qv_glMatrixMode(GL_PROJECTION);
    push ? qv_glPushMatrix() : qv_glPopMatrix();
    if (push) qv_glLoadIdentity();
    qv_glMatrixMode(GL_MODELVIEW);
}

// A frame buffer whose colour is the store's texture: the blit of the floor.
struct TextureFramebuffer {
    GLuint name = 0;
    explicit TextureFramebuffer(GLuint texture) {
        qv_glGenFramebuffers(1, &name);
        qv_glBindFramebuffer(GL_READ_FRAMEBUFFER, name);
        qv_glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        qv_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
    ~TextureFramebuffer() { qv_glDeleteFramebuffers(1, &name); }
    void blit() const {
        qv_glBindFramebuffer(GL_READ_FRAMEBUFFER, name);
        qv_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        qv_glDrawBuffer(GL_BACK);
        qv_glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        qv_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
};

// A store of the picture; reads its texture name through the protected field.
class BenchStore : public qvGL::DrawBackingStore {
public:
    BenchStore() : DrawBackingStore(GL_BACK, kWidth, kHeight) {
        drawPicture();
        regrab();
    }
    GLuint textureName() const { return texture; }
};

std::vector<unsigned char> window() {
    std::vector<unsigned char> pixels(picture().size());
    qv_glReadBuffer(GL_BACK);
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    qv_glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Once: draw(), the blit and the store's quad as it was drawn with linear
// filters give the same picture, byte for byte.
bool samePixelsOnce(benchmark::State& state) {
    static const bool same = [] {
        BenchStore store;
        qv_glClear(GL_COLOR_BUFFER_BIT);
        store.draw();
        const std::vector<unsigned char> drawn = window();
        qv_glClear(GL_COLOR_BUFFER_BIT);
        TextureFramebuffer(store.textureName()).blit();
        const std::vector<unsigned char> blitted = window();
        qv_glClear(GL_COLOR_BUFFER_BIT);
        store.captureAndSetGLState();
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        identityMatrices(true);
        bareQuad();
        identityMatrices(false);
        store.restoreGLState();
        const std::vector<unsigned char> linear = window();
        const bool ok = drawn == blitted && drawn == linear && drawn == picture();
        if (!ok) std::fprintf(stderr, "draw(), the blit and the linear quad differ\n");
        return ok;
    }();
    if (!same) state.SkipWithError("the pixels differ");
    return same;
}

void BM_BlitFromTexture(benchmark::State& state) {
    if (!ready(state) || !samePixelsOnce(state)) return;
    BenchStore store;
    const TextureFramebuffer framebuffer(store.textureName());
    for (auto _ : state) {
        framebuffer.blit();
        qv_glFinish();
    }
    finish(state);
}

// draw() with the application's state the bracket has to change and put
// back: a program current, texturing on unit 1, culling with GL_CW, a
// colour mask and fog.
void BM_StoreDrawUnderApplicationState(benchmark::State& state) {
    if (!ready(state)) return;
    BenchStore store;
    const GLuint program = qv_glCreateProgram();  // linked empty: fixed function would run, but it is current
    qv_glLinkProgram(program);
    GLuint unit1 = 0;
    qv_glGenTextures(1, &unit1);
    qv_glActiveTexture(GL_TEXTURE1);
    qv_glBindTexture(GL_TEXTURE_2D, unit1);
    qv_glEnable(GL_TEXTURE_2D);
    qv_glActiveTexture(GL_TEXTURE0);
    qv_glEnable(GL_CULL_FACE);
    qv_glFrontFace(GL_CW);
    qv_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    qv_glEnable(GL_FOG);
    qv_glUseProgram(program);
    for (auto _ : state) {
        store.draw();
        qv_glFinish();
    }
    qv_glUseProgram(0);
    qv_glDisable(GL_FOG);
    qv_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    qv_glDisable(GL_CULL_FACE);
    qv_glFrontFace(GL_CCW);
    qv_glActiveTexture(GL_TEXTURE1);
    qv_glDisable(GL_TEXTURE_2D);
    qv_glActiveTexture(GL_TEXTURE0);
    qv_glDeleteTextures(1, &unit1);
    qv_glDeleteProgram(program);
    finish(state);
}

// The store's quad alone, in the state draw() sets, without its bracket.
void BM_FloorNearestQuad(benchmark::State& state) {
    if (!ready(state)) return;
    BenchStore store;
    store.captureAndSetGLState();
    identityMatrices(true);
    for (auto _ : state) {
        bareQuad();
        qv_glFinish();
    }
    identityMatrices(false);
    store.restoreGLState();
    finish(state);
}

// What the bracket costs by itself, in time per draw: draw() of a 1 x 1
// store, whose quad writes one pixel, less glFinish alone.
void BM_StoreDrawOnePixel(benchmark::State& state) {
    if (!ready(state)) return;
    qvGL::DrawBackingStore store(GL_BACK, 1, 1);
    store.regrab();
    for (auto _ : state) {
        store.draw();
        qv_glFinish();
    }
    finish(state);
}

void BM_FinishOnly(benchmark::State& state) {
    if (!ready(state)) return;
    for (auto _ : state) qv_glFinish();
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
BENCHMARK(BM_BlitFromTexture)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_StoreDrawUnderApplicationState)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_StoreDrawOnePixel)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_FinishOnly)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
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
    reporter.printRatio("  the quad alone, without the bracket, against glDrawPixels", "BM_DrawPixels/process_time/real_time",
                        "BM_FloorNearestQuad/process_time/real_time");
    reporter.printRatio("  a clear against glDrawPixels", "BM_DrawPixels/process_time/real_time", "BM_FloorClear/process_time/real_time");
    reporter.printRatio("regrab() against glReadPixels into client memory", "BM_ReadPixels/process_time/real_time",
                        "BM_StoreRegrab/process_time/real_time");
    reporter.printRatio("subAreaRegrab of 64x64 against a full regrab()", "BM_StoreRegrab/process_time/real_time",
                        "BM_StoreSubAreaRegrab64/process_time/real_time");
    std::printf("\nAt %dx%d (times of draw() over the others'; goal against the blit: at most 1.15):\n", kWidth, kHeight);
    reporter.printRatio("draw() over glBlitFramebuffer from its texture", "BM_StoreDraw/process_time/real_time",
                        "BM_BlitFromTexture/process_time/real_time");
    reporter.printRatio("  draw() with application state over the blit",
                        "BM_StoreDrawUnderApplicationState/process_time/real_time",
                        "BM_BlitFromTexture/process_time/real_time");
    reporter.printRatio("  draw() over its quad without the bracket", "BM_StoreDraw/process_time/real_time",
                        "BM_FloorNearestQuad/process_time/real_time");
    benchmark::Shutdown();
    return 0;
}

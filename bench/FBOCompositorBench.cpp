// SPDX-License-Identifier: MIT
// What the one-pass composite of three 1920x1080 layers costs on llvmpipe,
// against the ways to get the same picture without it:
//   single-sample layers: FBOCompositor's one pass against three fixed-function
//     textured passes blended with GL_BLEND (SRC_ALPHA, ONE_MINUS_SRC_ALPHA);
//   multisampled layers (4 samples, multisample textures): the one pass that
//     averages the samples in the program against a resolve blit of each layer
//     followed by the single-sample pass.
// The set-up checks once that each pair gives the same picture: the one pass
// within one step of the exact blend, the three passes within one step per
// blend (each rounds to 8 bits again), the multisample pass within one step of
// resolve + pass; the counters show the largest differences found. The run
// ends with the two ratios.

#include <benchmark/benchmark.h>

#include <qvGL/base/Reference.h>
#include <qvGL/base/Vector.h>
#include <qvGL/composite/FBOCompositor.h>
#include <qvGL/composite/LayerCompositionPolicy.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <qvGL/headless/HeadlessContext.h>
#include "RatioReporter.h"
#include "TexturedQuad.h"

namespace {

using qvGL::FBOCompositor;
using qvGL::FrameBufferObject;
using qvGL::test::drawTexturedQuad;

// Every layer, target and readback uses this one size, so pixel buffers can be compared byte for
// byte and the resolve blits need no scaling. One picture is 1920 * 1080 * 4 = 8294400 bytes.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLayers = 3;

// Layer i goes to texture unit i. The two getters must agree for each layer: one gives the plain
// index, the other the GL enum, so layer 2 yields 2 and GL_TEXTURE0 + 2.
class FullScreenPolicy : public qvGL::LayerCompositionPolicy {
public:
    int getTextureUnitIndex(int layer) override { return layer; }
    unsigned int getTextureUnit(int layer) override { return GL_TEXTURE0 + static_cast<unsigned int>(layer); }
    void drawComposite() override { drawTexturedQuad(GL_TEXTURE0); }
};

// Opaque at the bottom, then alphas that run across and down the picture.
std::vector<std::uint8_t> layerPixels(int layer) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The casts to size_t widen the index before the multiplications. Rows are tightly
            // packed, 1920 * 4 = 7680 bytes each, which also suits GL's default unpack alignment
            // of 4 at upload.
            std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>((x * (layer + 1) / 8) & 0xFF);
            p[1] = static_cast<std::uint8_t>((y * (layer + 2) / 5) & 0xFF);
            p[2] = static_cast<std::uint8_t>(((x + y) / (layer + 3)) & 0xFF);
            // Layer 1 runs from alpha 0 at x = 0 to 255 at x = 1919, with 127 at x = 960. Layer 2
            // alternates bands of 90 rows: even bands hold a constant 96, odd ones follow y, so
            // row 90 gets 90 * 255 / 1079 = 21. Both fully transparent and fully opaque texels
            // therefore occur in the checks.
            p[3] = layer == 0 ? 255
                   : layer == 1 ? static_cast<std::uint8_t>(x * 255 / (kWidth - 1))
                                : static_cast<std::uint8_t>(((y / 90) % 2) ? y * 255 / (kHeight - 1) : 96);
        }
    }
    return pixels;
}

// Returns null when resize() fails, so callers test the pointer rather than a status. A
// multisampled target needs both the SAMPLES_4 bit and the constructor's last argument.
std::unique_ptr<FrameBufferObject> target(bool multisample) {
    const int type = FrameBufferObject::COLOR_TEXTURE | (multisample ? FrameBufferObject::SAMPLES_4 : 0);
    auto fbo = std::make_unique<FrameBufferObject>(type, 0, 0, false, multisample);
    return fbo->resize(kWidth, kHeight) ? std::move(fbo) : nullptr;
}

// The frame buffer a target binds, which only the target knows.
GLuint framebufferOf(FrameBufferObject& fbo) {
    fbo.enable();
    GLint name = 0;
    // The query has to sit between enable() and disable(), while the target's own frame buffer is
    // the bound one.
    qv_glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &name);
    fbo.disable();
    return static_cast<GLuint>(name);
}

std::vector<std::uint8_t> readBack(FrameBufferObject& fbo) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    fbo.enable();
    // An alignment of 1 keeps GL from padding rows, so the data fills the vector exactly.
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    qv_glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    fbo.disable();
    return pixels;
}

// Compares channel by channel, alpha included. The length comes from a, so b must be at least as
// long; two empty pictures give 0.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// The blend in exact arithmetic, rounded once.
std::vector<std::uint8_t> exactBlend(const std::vector<std::vector<std::uint8_t>>& layers) {
    std::vector<std::uint8_t> out(layers[0].size());
    for (size_t p = 0; p < out.size(); p += 4) {
        double c[4];
        for (int ch = 0; ch < 4; ++ch) c[ch] = layers[0][p + ch] / 255.0;
        for (size_t k = 1; k < layers.size(); ++k) {
            const double alpha = layers[k][p + 3] / 255.0;
            // Alpha is blended with the same factors as the colours, as glBlendFunc does in the
            // fixed-function passes. For a channel of 100 under 200 with alpha 96: 100 * (1 -
            // 96/255) + 200 * 96/255 = 137.6, stored as 138. Keeping c in doubles across layers
            // means only the final store rounds.
            for (int ch = 0; ch < 4; ++ch) c[ch] = c[ch] * (1.0 - alpha) + layers[k][p + ch] / 255.0 * alpha;
        }
        for (int ch = 0; ch < 4; ++ch) out[p + ch] = static_cast<std::uint8_t>(c[ch] * 255.0 + 0.5);
    }
    return out;
}

// Holds everything the four benchmarks share. The context is declared first and so is destroyed
// last, after the compositors and targets that were made in it; the compositors in turn go before
// the targets they were given. The constructor stops at the first failure and leaves the later
// members null, so check error before using them.
struct Scene {
    qvGL::HeadlessContext context;
    std::string error;  // empty when every check passed
    std::vector<std::unique_ptr<FrameBufferObject>> layers;
    std::vector<std::unique_ptr<FrameBufferObject>> multisampled;
    std::vector<std::unique_ptr<FrameBufferObject>> resolved;
    std::vector<GLuint> multisampledFramebuffers;
    std::vector<GLuint> resolvedFramebuffers;
    std::unique_ptr<FrameBufferObject> destination;
    std::unique_ptr<FrameBufferObject> check;
    std::unique_ptr<FBOCompositor> singleSample;
    std::unique_ptr<FBOCompositor> multisample;
    std::unique_ptr<FBOCompositor> afterResolve;
    // The three results stay at -1 until the set-up has measured them.
    int onePassError = -1;    // largest channel difference from the exact blend
    int threePassError = -1;
    int multisampleDifference = -1;  // between the multisample pass and resolve + pass

    Scene() {
        if (!context.valid()) {
            error = "no headless GL context: " + context.error();
            return;
        }
        qvGL::initializeExtensions();
        if (!qvGL::extensionExists(qvGL::kShaderObjects) || !qvGL::isFBOSupported()) {
            error = "the context lacks shader objects or frame buffer objects";
            return;
        }
        destination = target(false);
        check = target(false);
        qv::Reference<qvGL::LayerCompositionPolicy> policy = new FullScreenPolicy;
        qv::vector<FrameBufferObject*> single;
        std::vector<std::vector<std::uint8_t>> pixels;
        for (int i = 0; i < kLayers; ++i) {
            layers.push_back(target(false));
            // A failed target ends the loop before it is added to single, so the count below falls
            // short of kLayers and reports the failure.
            if (!layers.back()) break;
            pixels.push_back(layerPixels(i));
            // Binds the layer's colour texture, which is what the upload on the next line writes
            // into.
            layers.back()->useTexture(FrameBufferObject::COLOR_TEXTURE);
            qv_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                               pixels.back().data());
            single.push_back(layers.back().get());
        }
        if (!destination || !check || single.count() != kLayers) {
            error = "a 1920x1080 target is incomplete";
            return;
        }
        singleSample = std::make_unique<FBOCompositor>(policy);
        singleSample->setLayers(single);
        singleSample->setDestination(*destination);

        // The one pass rounds once; each blended pass rounds to 8 bits
        // again, so the two may differ by one step per blend.
        compositeOnePass(*singleSample, *destination);
        fixedFunctionPasses(*check);
        const std::vector<std::uint8_t> exact = exactBlend(pixels);
        onePassError = largestDifference(readBack(*destination), exact);
        threePassError = largestDifference(readBack(*check), exact);
        // Three layers take two blends, so the passes may be off by 2 where the one pass may be
        // off by 1.
        if (onePassError > 1 || threePassError > kLayers - 1) {
            error = "the pictures differ from the blend: one pass by " + std::to_string(onePassError) +
                    ", three passes by " + std::to_string(threePassError);
            return;
        }

        // Leaves error empty: the single-sample benchmarks still run, and ready() recognises the
        // missing mode by the null multisample compositor.
        if (!qvGL::extensionExists(qvGL::kTextureMultisample)) return;
        qv::vector<FrameBufferObject*> ms;
        qv::vector<FrameBufferObject*> res;
        for (int i = 0; i < kLayers; ++i) {
            multisampled.push_back(target(true));
            resolved.push_back(target(false));
            if (!multisampled.back() || !resolved.back()) {
                error = "a multisampled 1920x1080 target is incomplete";
                return;
            }
            drawEdges(*multisampled.back(), i);
            multisampledFramebuffers.push_back(framebufferOf(*multisampled.back()));
            resolvedFramebuffers.push_back(framebufferOf(*resolved.back()));
            ms.push_back(multisampled.back().get());
            res.push_back(resolved.back().get());
        }
        multisample = std::make_unique<FBOCompositor>(policy);
        multisample->setLayers(ms);
        // The two multisample paths write to different targets, so both pictures exist at once for
        // the comparison. The benchmarks overwrite these targets later, which is why the
        // differences are taken here and kept.
        multisample->setDestination(*destination);
        afterResolve = std::make_unique<FBOCompositor>(policy);
        afterResolve->setLayers(res);
        afterResolve->setDestination(*check);

        compositeOnePass(*multisample, *destination);
        resolveThenOnePass();
        multisampleDifference = largestDifference(readBack(*destination), readBack(*check));
        if (multisampleDifference > 1)
            error = "the multisample pass and resolve + pass differ by " + std::to_string(multisampleDifference);
    }

    // Triangles with long diagonal edges in translucent colours over a clear.
    static void drawEdges(FrameBufferObject& fbo, int layer) {
        fbo.enable();
        fbo.resetViewport();
        // Only the bottom layer is cleared opaque. The others start with alpha 0, so outside their
        // triangles the layers below show through.
        qv_glClearColor(0.2f, 0.3f, 0.4f, layer == 0 ? 1.0f : 0.0f);
        qv_glClear(GL_COLOR_BUFFER_BIT);
        qv_glBegin(GL_TRIANGLES);
        for (int t = 0; t < 12; ++t) {
            const float x = -1.0f + 0.17f * t;
            // Alpha cycles through 0.25, 0.5, 0.75 and 1, shifted by one step per layer. Blending
            // is off here, so the alpha is stored in the layer for the composite to use.
            qv_glColor4f(0.1f * (t % 10), 1.0f - 0.07f * t, 0.3f * layer, 0.25f + 0.25f * ((t + layer) % 4));
            qv_glVertex2f(x, -1.0f + 0.1f * layer);
            qv_glVertex2f(x + 0.6f, -0.9f + 0.15f * t);
            qv_glVertex2f(x - 0.3f, 0.8f - 0.05f * t);
        }
        qv_glEnd();
        // The current colour is context state and would otherwise carry over into later draws.
        qv_glColor4f(1, 1, 1, 1);
        fbo.disable();
    }

    // The compositor draws into the destination it was given by setDestination(); into only sets
    // the viewport, so callers must pass that same target.
    static void compositeOnePass(FBOCompositor& compositor, FrameBufferObject& into) {
        into.resetViewport();
        compositor.compositeToTarget();
    }

    // Draws the uploaded layers bottom to top into the given target, one textured quad each. It is
    // both the checked reference in the set-up and the body of the timed loop, so it must leave
    // the state ready for another call.
    void fixedFunctionPasses(FrameBufferObject& into) {
        into.enable();
        into.resetViewport();
        qv_glActiveTexture(GL_TEXTURE0);
        qv_glEnable(GL_TEXTURE_2D);
        // GL_REPLACE takes colour and alpha straight from the texture, so the blend sees the
        // layer's own alpha and the current colour has no effect.
        qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        qv_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (int i = 0; i < kLayers; ++i) {
            layers[static_cast<size_t>(i)]->useTexture(FrameBufferObject::COLOR_TEXTURE);
            // Filters belong to the bound texture, so they are set after each useTexture().
            // Nearest filtering keeps texels unmixed at this 1:1 size, which the comparison with
            // the exact blend relies on.
            qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            if (i == 0) {
                // The bottom layer overwrites the whole target, so no clear is needed and nothing
                // of the previous frame remains.
                qv_glDisable(GL_BLEND);
            } else {
                qv_glEnable(GL_BLEND);
            }
            drawTexturedQuad(GL_TEXTURE0);
        }
        // Blending left on would mix later draws with whatever their target already holds.
        qv_glDisable(GL_BLEND);
        qv_glDisable(GL_TEXTURE_2D);
        into.disable();
    }

    // Needs the multisample part of the set-up to have succeeded, because afterResolve is null
    // otherwise; the benchmark makes sure of that through ready(state, true).
    void resolveThenOnePass() {
        for (size_t i = 0; i < multisampledFramebuffers.size(); ++i) {
            qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, multisampledFramebuffers[i]);
            qv_glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, resolvedFramebuffers[i]);
            // Source and destination rectangles are the same size, as GL requires when a blit
            // resolves multisampled buffers.
            qv_glBlitFramebufferEXT(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        // Binding GL_FRAMEBUFFER_EXT resets both the read and the draw binding set in the loop.
        qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        compositeOnePass(*afterResolve, *check);
    }
};

Scene& scene() {
    // Built on the first call and kept until exit. The library may call a benchmark function
    // several times with growing iteration counts; the static keeps the costly set-up and its
    // checks to a single run, outside the timed loops.
    static Scene instance;
    return instance;
}

// On false the benchmark is already marked as skipped and the caller must return at once. A set-up
// error skips all four benchmarks, even one that arose in the multisample part; a context without
// multisample textures skips only the two that need them.
bool ready(benchmark::State& state, bool needsMultisample) {
    Scene& s = scene();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return false;
    }
    if (needsMultisample && !s.multisample) {
        state.SkipWithError("no multisample textures");
        return false;
    }
    return true;
}

// llvmpipe renders on its own threads: each frame is finished (glFinish) and
// timed in real time, and the CPU column is the whole process's, its render
// threads included, which a machine busy with other work disturbs less.
void BM_OnePass(benchmark::State& state) {
    if (!ready(state, false)) return;
    Scene& s = scene();
    for (auto _ : state) {
        Scene::compositeOnePass(*s.singleSample, *s.destination);
        qv_glFinish();
    }
    // This value comes from the set-up check, not from the frames just timed.
    state.counters["max_err"] = s.onePassError;
}
// These two timing options add "/process_time/real_time" to the benchmark's name, which main()
// needs to find the results.
BENCHMARK(BM_OnePass)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ThreeFixedFunctionPasses(benchmark::State& state) {
    if (!ready(state, false)) return;
    Scene& s = scene();
    for (auto _ : state) {
        s.fixedFunctionPasses(*s.check);
        qv_glFinish();
    }
    state.counters["max_err"] = s.threePassError;
}
BENCHMARK(BM_ThreeFixedFunctionPasses)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_MultisampleOnePass(benchmark::State& state) {
    if (!ready(state, true)) return;
    Scene& s = scene();
    for (auto _ : state) {
        Scene::compositeOnePass(*s.multisample, *s.destination);
        qv_glFinish();
    }
    state.counters["max_diff"] = s.multisampleDifference;
}
BENCHMARK(BM_MultisampleOnePass)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ResolveBlitsThenOnePass(benchmark::State& state) {
    if (!ready(state, true)) return;
    Scene& s = scene();
    for (auto _ : state) {
        // One iteration covers all three blits and the pass that follows them.
        s.resolveThenOnePass();
        qv_glFinish();
    }
}
BENCHMARK(BM_ResolveBlitsThenOnePass)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize() removes the flags it knows from argv, so whatever is left is a mistake and ends
    // the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qvGL::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must match the name suffix produced by the options at each registration; changing those
    // options means changing this string too.
    const std::string suffix = "/process_time/real_time";
    // Printed after the run, since the reporter has results only then. By the label, a ratio of 2
    // would mean that the three passes take twice as long as the one pass.
    reporter.printRatio("three fixed-function passes / one pass", "BM_ThreeFixedFunctionPasses" + suffix,
                        "BM_OnePass" + suffix);
    reporter.printRatio("resolve blits + one pass / multisample one pass", "BM_ResolveBlitsThenOnePass" + suffix,
                        "BM_MultisampleOnePass" + suffix);
    benchmark::Shutdown();
    return 0;
}

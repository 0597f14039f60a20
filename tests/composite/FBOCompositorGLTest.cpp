// SPDX-License-Identifier: MIT
// FBOCompositor on real Mesa, judged by the pixels it writes. One program,
// several processes (tests/composite/CMakeLists.txt): Mesa's default context,
// GLX under Xvfb on a double-buffered window (GL_FRONT and GL_BACK apart),
// a context without the blit capability (the fixed-function pass-through),
// GLSL 1.20 (no multisample program), and GL 1.5 without shader objects.
// Tests that need what a process lacks skip and say why.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/base/Reference.h>
#include <qvGL/base/Vector.h>
#include <qvGL/composite/FBOCompositor.h>
#include <qvGL/composite/LayerCompositionPolicy.h>
#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChannelCapture.h"
#include "CompositingProgramTexts.h"
#include "GLTest.h"
#include "TexturedQuad.h"

namespace qvGL::test {
namespace {

using FBO = FrameBufferObject;
using ::testing::HasSubstr;
using ::testing::Not;
using Layers = qv::vector<FBO*>;

// RGBA8, bottom row first, as glReadPixels and glTexSubImage2D take them.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    Image() = default;
    // The bytes start at zero, four per pixel without row padding: 40 by 24 gives 3840.
    Image(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 4) {}
    // Row first, then column, unchecked: in a 64-wide image pixel (1, 2) starts at byte (2 * 64 +
    // 1) * 4 = 516. The pointer is good only until bytes is replaced.
    std::uint8_t* at(int x, int y) { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Colours that differ from pixel to pixel and layer to layer; the alpha runs
// through 0, 1 and 0.5 (128) so that every pixel of an upper layer is one of
// the three cases.
Image pattern(int width, int height, int seed) {
    static constexpr std::uint8_t kAlphas[] = {0, 255, 128};
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.at(x, y);
            // For x = 1, y = 1, seed = 1 this gives 37 + 11 + 71 = 119 red, 85 green and 197 blue,
            // and alpha entry (1 + 2 + 1) % 3 = 1, which is 255. The mask keeps larger sums within
            // a byte.
            p[0] = static_cast<std::uint8_t>((x * 37 + y * 11 + seed * 71) & 0xFF);
            p[1] = static_cast<std::uint8_t>((x * 13 + y * 29 + seed * 43) & 0xFF);
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 53 + seed * 97 + 40) & 0xFF);
            // At any one pixel three consecutive seeds give three different alphas, so with layers
            // 0, 1 and 2 the pixels cover different mixes of clear, opaque and half.
            p[3] = kAlphas[(x + 2 * y + seed) % 3];
        }
    }
    return image;
}

Image solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image image(width, height);
    for (size_t i = 0; i < image.bytes.size(); i += 4) {
        image.bytes[i] = r;
        image.bytes[i + 1] = g;
        image.bytes[i + 2] = b;
        image.bytes[i + 3] = a;
    }
    return image;
}

// c0, then each higher layer k over the result: lower * (1 - ak) + ck * ak,
// on all four channels, ak being layer k's own alpha.
Image blended(const std::vector<Image>& layers) {
    // Needs at least one layer and equal sizes, since layer 0 gives the size used to index the
    // others.
    Image out(layers[0].width, layers[0].height);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The sum stays in doubles and is rounded once at the end, so errors do not pile up
            // over the layers. Lower 100 under 200 with alpha 128 gives 100 * 127/255 + 200 *
            // 128/255 = 150.2, stored as 150. The alpha channel is mixed by the same rule: 0 under
            // 128 gives 64.
            double c[4];
            for (int ch = 0; ch < 4; ++ch) c[ch] = layers[0].at(x, y)[ch] / 255.0;
            for (size_t k = 1; k < layers.size(); ++k) {
                const std::uint8_t* top = layers[k].at(x, y);
                const double alpha = top[3] / 255.0;
                for (int ch = 0; ch < 4; ++ch) c[ch] = c[ch] * (1.0 - alpha) + top[ch] / 255.0 * alpha;
            }
            for (int ch = 0; ch < 4; ++ch) out.at(x, y)[ch] = static_cast<std::uint8_t>(std::lround(c[ch] * 255.0));
        }
    }
    return out;
}

// Every pixel, each channel within `tolerance` (1: the 8-bit rounding).
::testing::AssertionResult imagesMatch(const Image& actual, const Image& expected, int tolerance) {
    // Checked first, because the loops index both images with the size of actual.
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "sizes differ";
    int mismatches = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const std::uint8_t* a = actual.at(x, y);
            const std::uint8_t* e = expected.at(x, y);
            bool same = true;
            for (int ch = 0; ch < 4; ++ch) same = same && std::abs(int(a[ch]) - int(e[ch])) <= tolerance;
            if (same) continue;
            // Every differing pixel is counted, but only the first four are described, which keeps
            // a total failure readable.
            if (++mismatches <= 4) {
                first << " (" << x << "," << y << "): got " << int(a[0]) << " " << int(a[1]) << " " << int(a[2])
                      << " " << int(a[3]) << ", expected " << int(e[0]) << " " << int(e[1]) << " " << int(e[2])
                      << " " << int(e[3]) << ";";
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " of " << actual.width * actual.height
                                         << " pixels differ:" << first.str();
}

Image readBack(int width, int height) {
    Image image(width, height);
    // Reads whatever read frame buffer and read buffer are in force; readTarget() and
    // readDrawBuffer() select them first.
    image.bytes = readPixels(0, 0, width, height);
    return image;
}

Image readTarget(FBO& target) {
    // Binds the target only for the read and releases it again, so a caller must not rely on a
    // frame buffer bound before.
    target.enable();
    Image image = readBack(target.getWidth(), target.getHeight());
    target.disable();
    return image;
}

Image readDrawBuffer(GLenum buffer, int width, int height) {
    // The selected read buffer stays in force after the return.
    qv_glReadBuffer(buffer);
    return readBack(width, height);
}

// A single-sample colour target holding `image` exactly.
std::unique_ptr<FBO> layerWith(const Image& image) {
    // Made at 0 by 0 and given its size by resize(), which creates the storage the upload below
    // needs. The caller owns the target, and the raw pointers handed to a compositor must not be
    // used after it is gone.
    auto layer = std::make_unique<FBO>(FBO::COLOR_TEXTURE, 0, 0, false, false);
    EXPECT_TRUE(layer->resize(image.width, image.height));
    // Binds the texture on the active unit, so the upload goes there; the unit is left with no 2D
    // texture.
    layer->useTexture(FBO::COLOR_TEXTURE);
    qv_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    qv_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                       image.bytes.data());
    qv_glBindTexture(GL_TEXTURE_2D, 0);
    return layer;
}

void fill(FBO& target, const Image& image) {
    target.enable();
    // The window position is not transformed by the matrices, so the image lands at the lower left
    // corner in any matrix state. glDrawPixels does pass through blending, depth test and colour
    // mask, so those must be at their defaults for the pixels to arrive unchanged.
    qv_glWindowPos2i(0, 0);
    qv_glDrawPixels(image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes.data());
    target.disable();
}

// What the compositor asked of the policy, and what was current when it drew.
struct Seen {
    // Nothing resets these between draws: draws adds up, and the texts and the sample count keep
    // the last values found if a later draw has no program.
    int draws = 0;
    GLhandleARB program = 0;
    std::string vertexSource;
    std::string fragmentSource;
    GLint samples = -1;  // the "samples" uniform, -1 when the program has none
};

std::string shaderSource(GLhandleARB shader) {
    // Room for 16384 characters, terminator included; length comes back without the terminator and
    // trims the rest.
    std::vector<GLcharARB> text(16384, '\0');
    GLsizei length = 0;
    qv_glGetShaderSourceARB(shader, static_cast<GLsizei>(text.size()), &length, text.data());
    return std::string(text.data(), static_cast<size_t>(length));
}

// Layers on the units it is given; draws one quad over the viewport with
// texture coordinates 0 to 1 on layer 0's unit, under the matrices in force.
class TestPolicy : public LayerCompositionPolicy {
public:
    // A null seen turns recording off; otherwise the pointee must outlive the policy, which a
    // compositor may share with its copies.
    explicit TestPolicy(std::vector<int> units, Seen* seen = nullptr) : units_(std::move(units)), seen_(seen) {}

    // at() throws for a layer without a unit, so a pass that asks for too many fails loudly.
    int getTextureUnitIndex(int layer) override { return units_.at(static_cast<size_t>(layer)); }
    unsigned int getTextureUnit(int layer) override { return GL_TEXTURE0 + getTextureUnitIndex(layer); }
    void drawComposite() override {
        // Recorded before the draw, while the program and uniforms of the pass are in force.
        if (seen_) record(*seen_);
        drawTexturedQuad(getTextureUnit(0));
    }

private:
    static void record(Seen& seen) {
        ++seen.draws;
        // The count is taken first: a draw in a context without shader objects still counts, but
        // the queries below need entry points that it lacks.
        if (!extensionExists(kShaderObjects)) return;
        seen.program = qv_glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
        if (seen.program == 0) return;
        GLhandleARB shaders[4] = {};
        GLsizei count = 0;
        // At most four handles are fetched; count says how many came back, and each shader's
        // source is filed by its type.
        qv_glGetAttachedObjectsARB(seen.program, 4, &count, shaders);
        for (GLsizei i = 0; i < count; ++i) {
            GLint type = 0;
            qv_glGetObjectParameterivARB(shaders[i], GL_OBJECT_SUBTYPE_ARB, &type);
            (type == GL_VERTEX_SHADER_ARB ? seen.vertexSource : seen.fragmentSource) = shaderSource(shaders[i]);
        }
        // The lookup gives -1 for a name that the program does not use, and samples is then left
        // as it was.
        const GLint location = qv_glGetUniformLocationARB(seen.program, "samples");
        if (location >= 0) qv_glGetUniformivARB(seen.program, location, &seen.samples);
    }

    std::vector<int> units_;
    Seen* seen_;
};

bool objectExists(GLhandleARB handle) {
    // A deleted handle makes the query fail with an error, which is taken off here so that it
    // cannot upset a later check. An error already pending on entry would be read as a refusal, so
    // callers must come with none.
    GLint type = 0;
    qv_glGetObjectParameterivARB(handle, GL_OBJECT_TYPE_ARB, &type);
    const bool refused = qv_glGetError() != GL_NO_ERROR;
    return !refused && type != 0;
}

bool glslAtLeast130() {
    // atof() reads the leading number and ignores any text after it; the small margin keeps 1.30
    // from failing on rounding. A null string counts as too old.
    const char* version = reinterpret_cast<const char*>(qv_glGetString(GL_SHADING_LANGUAGE_VERSION));
    return version && std::atof(version) >= 1.30 - 1e-6;
}

class FBOCompositorGLTest : public GLTest {
protected:
    static constexpr int kWidth = 64;  // the window's size, as the fixture makes it
    static constexpr int kHeight = 64;

    void SetUp() override {
        GLTest::SetUp();
        // If the base fixture skipped or failed there may be no usable context, so no GL call may
        // follow.
        if (IsSkipped() || HasFatalFailure()) return;
        qv_glViewport(0, 0, kWidth, kHeight);
    }

    static bool compositesWithAProgram() { return extensionExists(kShaderObjects); }

    // Three patterned layers of the given size and the images they hold.
    void makeLayers(int width, int height, int count) {
        // layers_ holds raw pointers to the targets in owned_, so the three lists are rebuilt
        // together; entry i of each belongs to seed i.
        images_.clear();
        owned_.clear();
        layers_.clear();
        for (int i = 0; i < count; ++i) {
            images_.push_back(pattern(width, height, i));
            owned_.push_back(layerWith(images_.back()));
            layers_.push_back(owned_.back().get());
        }
    }
    Layers firstLayers(int count) const {
        Layers some;
        // count must not exceed the layers made, as nothing here checks it. The vector's index is
        // 32 bits wide, hence the cast.
        for (int i = 0; i < count; ++i) some.push_back(layers_[static_cast<std::uint32_t>(i)]);
        return some;
    }
    std::vector<Image> firstImages(int count) const { return {images_.begin(), images_.begin() + count}; }

    std::vector<Image> images_;
    std::vector<std::unique_ptr<FBO>> owned_;
    Layers layers_;
};

// A macro rather than a function, because GTEST_SKIP() returns from the function it stands in and
// must therefore stand in the test body itself.
#define SKIP_WITHOUT_PROGRAM()                                                   \
    if (!compositesWithAProgram()) GTEST_SKIP() << "the context has no shader objects"

TEST_F(FBOCompositorGLTest, BlendsOneTwoAndThreeLayersIntoATargetOfTheirSize) {
    SKIP_WITHOUT_PROGRAM();
    constexpr int kW = 40;  // not the window's size: the target's own
    constexpr int kH = 24;
    makeLayers(kW, kH, 3);
    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kW, kH));
    FBOCompositor compositor(new TestPolicy({0, 1, 2}));
    compositor.setDestination(destination);

    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE(testing::Message() << count << " layers");
        // A flat colour refilled each round, so that a pass that draws nothing cannot succeed on
        // the previous round's result.
        fill(destination, solid(kW, kH, 9, 9, 9, 9));
        EXPECT_TRUE(compositor.setLayers(firstLayers(count)));
        // The policy's quad covers whatever viewport is in force, and SetUp() left 64 by 64 while
        // this target is 40 by 24.
        destination.resetViewport();
        compositor.compositeToTarget();
        EXPECT_TRUE(imagesMatch(readTarget(destination), blended(firstImages(count)), 1));
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0) << "the destination is released";
    }
}

TEST_F(FBOCompositorGLTest, BlendsIntoTheBackBufferAndLeavesItSelected) {
    SKIP_WITHOUT_PROGRAM();
    makeLayers(kWidth, kHeight, 3);
    FBO unused(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(unused.resize(kWidth, kHeight));
    // A marker image: any pixel drawn here by mistake breaks the exact comparison at the end.
    fill(unused, solid(kWidth, kHeight, 1, 2, 3, 4));
    FBOCompositor compositor(new TestPolicy({0, 1, 2}));
    // A target set before is forgotten by the draw-buffer form.
    compositor.setDestination(unused);
    compositor.setDestination(GL_BACK);

    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE(testing::Message() << count << " layers");
        compositor.setLayers(firstLayers(count));
        // A different selection before each pass, so that GL_BACK afterwards can only come from
        // the pass.
        qv_glDrawBuffer(GL_FRONT_AND_BACK);
        compositor.compositeToTarget();
        EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_BACK);
        EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_BACK, kWidth, kHeight), blended(firstImages(count)), 1));
    }
    EXPECT_TRUE(imagesMatch(readTarget(unused), solid(kWidth, kHeight, 1, 2, 3, 4), 0));
}

TEST_F(FBOCompositorGLTest, BlendsIntoTheFrontBufferOfADoubleBufferedWindow) {
    SKIP_WITHOUT_PROGRAM();
    // On a single-buffered drawable there is no back buffer that could stay untouched.
    GLboolean doubleBuffer = GL_FALSE;
    qv_glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
    if (!doubleBuffer) GTEST_SKIP() << "the drawable is single-buffered (run with QVGL_TEST_CONTEXT=glxwindow)";
    makeLayers(kWidth, kHeight, 3);
    // Drawn before the pass and compared with tolerance 0 after it, to catch drawing that reaches
    // both buffers.
    const Image back = solid(kWidth, kHeight, 10, 20, 30, 40);
    qv_glDrawBuffer(GL_BACK);
    qv_glWindowPos2i(0, 0);
    qv_glDrawPixels(kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, back.bytes.data());

    FBOCompositor compositor(new TestPolicy({0, 1, 2}));
    compositor.setLayers(layers_);
    compositor.setDestination(GL_FRONT);
    compositor.compositeToTarget();

    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_FRONT);
    EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_FRONT, kWidth, kHeight), blended(images_), 1));
    EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_BACK, kWidth, kHeight), back, 0)) << "the back buffer is untouched";
}

TEST_F(FBOCompositorGLTest, SamplesTheUnitsThePolicyNamesAndSwitchesThemOffAfter) {
    SKIP_WITHOUT_PROGRAM();
    makeLayers(kWidth, kHeight, 3);
    // Decoys on the units a compositor that ignored the policy would sample.
    const Image decoy = solid(kWidth, kHeight, 255, 0, 255, 255);
    auto decoyLayer = layerWith(decoy);
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        qv_glActiveTexture(unit);
        decoyLayer->useTexture(FBO::COLOR_TEXTURE);
    }
    // A texture matrix the pass must reset on unit 3, and a coordinate array
    // on the client-active unit, the one glDisableClientState reaches.
    qv_glActiveTexture(GL_TEXTURE3);
    // The texture matrix belongs to the active unit, so the scale lands on unit 3 only; the check
    // further down expects the identity there.
    qv_glMatrixMode(GL_TEXTURE);
    qv_glScalef(2, 2, 2);
    qv_glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The layers' texture names (useTexture's filters on what unit 7 held are
    // overwritten by the pass).
    std::vector<GLint> layerTextures;
    // Unit 7 is used by neither the decoys nor the policy, so reading the names leaves the units
    // under test alone.
    qv_glActiveTexture(GL_TEXTURE7);
    for (FBO* layer : layers_) {
        layer->useTexture(FBO::COLOR_TEXTURE);
        layerTextures.push_back(integer(GL_TEXTURE_BINDING_2D));
    }
    qv_glBindTexture(GL_TEXTURE_2D, 0);
    // Unit 1 and the projection matrix are picked as a start that differs from the unit 0 and
    // GL_MODELVIEW expected after the pass.
    qv_glActiveTexture(GL_TEXTURE1);
    qv_glMatrixMode(GL_PROJECTION);

    Seen seen;
    FBOCompositor compositor(new TestPolicy({2, 3, 4}, &seen));
    compositor.setLayers(layers_);
    compositor.compositeToTarget();

    EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_BACK, kWidth, kHeight), blended(images_), 1));
    EXPECT_NE(seen.program, 0u) << "the program was current while the policy drew";
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(qv_glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_FALSE(qv_glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // Each layer's texture stays bound on its unit with the pass's sampling.
    for (GLenum unit : {GL_TEXTURE2, GL_TEXTURE3, GL_TEXTURE4}) {
        SCOPED_TRACE(testing::Message() << "unit " << unit - GL_TEXTURE0);
        qv_glActiveTexture(unit);
        EXPECT_FALSE(qv_glIsEnabled(GL_TEXTURE_2D));
        // The units are consecutive, so GL_TEXTURE3 - GL_TEXTURE2 = 1 picks layer 1's texture.
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), layerTextures[unit - GL_TEXTURE2]);
        GLint value = 0;
        const GLenum parameters[][2] = {{GL_TEXTURE_WRAP_S, GL_CLAMP},
                                        {GL_TEXTURE_WRAP_T, GL_CLAMP},
                                        {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
                                        {GL_TEXTURE_MIN_FILTER, GL_NEAREST}};
        for (const auto& parameter : parameters) {
            qv_glGetTexParameteriv(GL_TEXTURE_2D, parameter[0], &value);
            EXPECT_EQ(value, static_cast<GLint>(parameter[1])) << "parameter " << parameter[0];
        }
        qv_glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
        EXPECT_EQ(value, GL_REPLACE);
        GLfloat matrix[16] = {};
        qv_glGetFloatv(GL_TEXTURE_MATRIX, matrix);
        // In a 4 by 4 matrix stored flat the diagonal is at 0, 5, 10 and 15.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << "texture matrix " << i;
    }
    qv_glActiveTexture(GL_TEXTURE0);
}

TEST_F(FBOCompositorGLTest, BuildsTheProgramTheFirstLayerAsksForFromTheTextsAsGiven) {
    SKIP_WITHOUT_PROGRAM();
    ChannelCapture capture;
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0}, &seen));
    // Reported by the constructor, which builds a program before any list is set.
    EXPECT_THAT(capture.text(), HasSubstr("Compositing Vertex Shader Compiled Passed\n"));
    EXPECT_THAT(capture.text(), HasSubstr("Compositing Fragment Shader Compiled Passed\n"));

    makeLayers(kWidth, kHeight, 1);
    compositor.setLayers(layers_);
    compositor.compositeToTarget();
    EXPECT_EQ(seen.vertexSource, kExpectedVertexProgram);
    EXPECT_EQ(seen.fragmentSource, kExpectedFragmentProgram);

    // A plain return, not a skip: the single-sample half has already been checked and its result
    // should stand.
    if (!extensionExists(kTextureMultisample) || !glslAtLeast130()) return;
    FBO multisampled(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    ASSERT_TRUE(multisampled.resize(kWidth, kHeight));
    // Layer 0 decides which program is built, so a multisampled first layer replaces the fragment
    // shader and keeps the vertex shader.
    compositor.setLayers({&multisampled});
    compositor.compositeToTarget();
    EXPECT_EQ(seen.vertexSource, kExpectedVertexProgram);
    EXPECT_EQ(seen.fragmentSource, kExpectedMultisampleFragmentProgram);

    compositor.setLayers(layers_);
    compositor.compositeToTarget();
    EXPECT_EQ(seen.fragmentSource, kExpectedFragmentProgram) << "back to the single-sample program";
}

// The resolve blit of each layer into a single-sample target, then a
// single-sample composite: what averaging in the program must equal.
TEST_F(FBOCompositorGLTest, MultisampledLayersCompositeToTheAverageOfTheirSamples) {
    SKIP_WITHOUT_PROGRAM();
    if (!extensionExists(kTextureMultisample)) GTEST_SKIP() << "no multisample textures";
    if (!glslAtLeast130()) GTEST_SKIP() << "GLSL below 1.30 builds no multisample program";
    std::vector<std::unique_ptr<FBO>> multisampled;
    std::vector<std::unique_ptr<FBO>> resolved;
    Layers msLayers;
    Layers resolvedLayers;
    // Each layer a different diagonal edge, with translucent colour above the first.
    const GLfloat colours[3][4] = {{0.9f, 0.2f, 0.1f, 1.0f}, {0.1f, 0.8f, 0.3f, 0.5f}, {0.2f, 0.3f, 1.0f, 0.75f}};
    // Each row is one triangle as three x, y pairs, with -1 and 1 at the borders of the target.
    // The slanted edge crosses pixels partly, which is what gives the samples of one pixel
    // different colours.
    const GLfloat corners[3][6] = {{-1, -1, 1, -1, -1, 1}, {1, -1, 1, 1, -1, 0.4f}, {-1, 1, 0.3f, -1, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        multisampled.push_back(std::make_unique<FBO>(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true));
        ASSERT_TRUE(multisampled.back()->resize(kWidth, kHeight));
        ASSERT_EQ(multisampled.back()->getTextureTarget(), static_cast<unsigned int>(GL_TEXTURE_2D_MULTISAMPLE));
        multisampled.back()->enable();
        // Only the first layer is opaque outside its triangle; the upper ones are fully
        // transparent there, so the layers below show through.
        qv_glClearColor(0.25f, 0.5f, 0.75f, i == 0 ? 1.0f : 0.0f);
        qv_glClear(GL_COLOR_BUFFER_BIT);
        qv_glColor4fv(colours[i]);
        qv_glBegin(GL_TRIANGLES);
        for (int v = 0; v < 3; ++v) qv_glVertex2f(corners[i][2 * v], corners[i][2 * v + 1]);
        qv_glEnd();
        multisampled.back()->disable();
        msLayers.push_back(multisampled.back().get());

        resolved.push_back(std::make_unique<FBO>(FBO::COLOR_TEXTURE, 0, 0, false, false));
        ASSERT_TRUE(resolved.back()->resize(kWidth, kHeight));
        multisampled.back()->enable();
        // The name of a target's frame buffer is read from the binding while it is enabled.
        const GLint source = integer(GL_FRAMEBUFFER_BINDING_EXT);
        resolved.back()->enable();
        // Enabling the second target takes over the binding, so only the read side is pointed back
        // at the multisampled one. The blit then averages its samples into the target; for a
        // multisampled source both rectangles must have the same size.
        qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(source));
        qv_glBlitFramebufferEXT(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        resolved.back()->disable();
        multisampled.back()->disable();
        resolvedLayers.push_back(resolved.back().get());
    }
    // Both return to GL's defaults, so that the composites below are not tinted by the last
    // triangle.
    qv_glColor4f(1, 1, 1, 1);
    qv_glClearColor(0, 0, 0, 0);

    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0, 1, 2}, &seen));
    compositor.setDestination(destination);
    for (int count = 1; count <= 3; ++count) {
        SCOPED_TRACE(testing::Message() << count << " layers");
        Layers ms;
        Layers single;
        for (int i = 0; i < count; ++i) {
            ms.push_back(msLayers[static_cast<std::uint32_t>(i)]);
            single.push_back(resolvedLayers[static_cast<std::uint32_t>(i)]);
        }
        // The reference is composited first and read back before the same destination is
        // overwritten by the multisampled pass.
        compositor.setLayers(single);
        compositor.compositeToTarget();
        const Image reference = readTarget(destination);
        compositor.setLayers(ms);
        compositor.compositeToTarget();
        EXPECT_EQ(seen.samples, msLayers[0]->getSamples()) << "the layers' real sample count";
        // One step of tolerance, because the resolved layers were rounded to 8 bits before
        // blending while the program averages the samples itself.
        EXPECT_TRUE(imagesMatch(readTarget(destination), reference, 1));

    }
    EXPECT_EQ(msLayers[0]->getSamples(), 4) << "Mesa's llvmpipe gives four samples";
    // The edge is there: some pixels of the first layer mix its two sides.
    const Image first = readTarget(*resolved[0]);
    // Pixel (0, 0) lies inside layer 0's triangle and the opposite corner outside. A pixel with
    // half its samples covered has red between the two, near 0.575 from 0.9 and 0.25; without such
    // pixels the comparison would not test averaging at all.
    const std::uint8_t inside = first.at(0, 0)[0];
    const std::uint8_t outside = first.at(kWidth - 1, kHeight - 1)[0];
    int mixed = 0;
    for (int p = 0; p < kWidth * kHeight; ++p) {
        const std::uint8_t red = first.bytes[static_cast<size_t>(p) * 4];
        mixed += red != inside && red != outside;
    }
    EXPECT_GT(mixed, 0);
}

TEST_F(FBOCompositorGLTest, PassThroughCopiesTheFirstLayerExactly) {
    makeLayers(kWidth, kHeight, 2);
    const bool blit = extensionExists(kFramebufferBlit);
    SCOPED_TRACE(blit ? "through the blit" : "through the fixed-function pass");
    // The only layer is put on unit 1, so that ending on unit 0 is a real change back by the pass.
    FBOCompositor compositor(new TestPolicy({1}));
    compositor.setPassThrough(true);
    compositor.setLayers(firstLayers(1));

    // Into a target, with bindings and state the pass must give back.
    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    FBO other(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(other.resize(kWidth, kHeight));
    // The target is enabled only to learn its name. It is then bound for reading alone, so the
    // read and draw bindings differ and each has to be given back separately.
    other.enable();
    const GLint otherFramebuffer = integer(GL_FRAMEBUFFER_BINDING_EXT);
    other.disable();
    qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(otherFramebuffer));
    // Each setting would spoil a copy drawn with it: GL_ONE, GL_ONE adds to what is there,
    // GL_NEVER rejects each fragment, and the mask drops green and alpha. The checks after the
    // pass expect all of them unchanged.
    qv_glEnable(GL_BLEND);
    qv_glBlendFunc(GL_ONE, GL_ONE);
    qv_glEnable(GL_DEPTH_TEST);
    qv_glDepthFunc(GL_NEVER);
    qv_glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    qv_glMatrixMode(GL_TEXTURE);

    compositor.setDestination(destination);
    compositor.compositeToTarget();

    EXPECT_TRUE(qv_glIsEnabled(GL_BLEND));
    EXPECT_TRUE(qv_glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_NEVER);
    GLboolean mask[4] = {};
    qv_glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_THAT(mask, ::testing::ElementsAre(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE));
    // The blit touches frame buffer bindings, the fixed-function pass touches matrix mode, active
    // unit and program, so each route is checked for what it could leave behind.
    if (blit) {
        EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING_EXT), otherFramebuffer);
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING_EXT), 0);
    } else {
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        if (compositesWithAProgram()) {
            EXPECT_EQ(qv_glGetHandleARB(GL_PROGRAM_OBJECT_ARB), 0u);
        }
    }
    // Undone before the target is filled again, because fill() draws with glDrawPixels, which
    // these settings would affect.
    qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    qv_glDisable(GL_BLEND);
    qv_glDisable(GL_DEPTH_TEST);
    qv_glDepthFunc(GL_LESS);
    qv_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    qv_glMatrixMode(GL_MODELVIEW);
    EXPECT_TRUE(imagesMatch(readTarget(destination), images_[0], 0));
    if (!blit) {
        // A second image tells whether the blit entry wrote anything: without the capability it
        // must leave the target alone.
        fill(destination, images_[1]);
        compositor.compositeToTargetNoOpBlit();
        EXPECT_TRUE(imagesMatch(readTarget(destination), images_[1], 0)) << "no blit without the capability";
    }

    // Into the back buffer, with another draw buffer selected before.
    compositor.setDestination(GL_BACK);
    qv_glDrawBuffer(GL_FRONT_AND_BACK);
    compositor.compositeToTarget();
    // Unlike the program pass, the copy restores the draw buffer that was selected before.
    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_FRONT_AND_BACK);
    EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_BACK, kWidth, kHeight), images_[0], 0));
    qv_glDrawBuffer(GL_BACK);
}

TEST_F(FBOCompositorGLTest, PassThroughBlitResolvesAMultisampledLayer) {
    if (!extensionExists(kFramebufferBlit)) GTEST_SKIP() << "no blit capability";
    if (!extensionExists(kTextureMultisample)) GTEST_SKIP() << "no multisample textures";
    FBO layer(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    ASSERT_TRUE(layer.resize(kWidth, kHeight));
    layer.enable();
    qv_glClearColor(0, 0, 0, 1);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    qv_glBegin(GL_TRIANGLES);
    qv_glVertex2f(-1, -1);
    qv_glVertex2f(1, -1);
    qv_glVertex2f(-1, 1);
    qv_glEnd();
    layer.disable();
    qv_glClearColor(0, 0, 0, 0);

    // The expected image is made by the same kind of resolve blit, done by hand, so the comparison
    // can ask for equal bytes.
    FBO reference(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(reference.resize(kWidth, kHeight));
    layer.enable();
    const GLint source = integer(GL_FRAMEBUFFER_BINDING_EXT);
    reference.enable();
    qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, static_cast<GLuint>(source));
    qv_glBlitFramebufferEXT(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    reference.disable();
    layer.disable();

    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    FBOCompositor compositor(new TestPolicy({0}));
    compositor.setLayers({&layer});
    compositor.setDestination(destination);
    // Called with pass-through off; for a multisampled layer this entry must reach the blit, as
    // fixed-function texturing cannot sample it.
    compositor.compositeToTargetNoOp();
    EXPECT_TRUE(imagesMatch(readTarget(destination), readTarget(reference), 0));
}

TEST_F(FBOCompositorGLTest, AFailedBuildLeavesNoProgramAndSetLayersStillSucceeds) {
    if (!compositesWithAProgram()) GTEST_SKIP() << "the context has no shader objects";
    // The test needs a compiler that rejects the multisample fragment shader but a context that
    // can still make multisample textures.
    if (glslAtLeast130()) GTEST_SKIP() << "GLSL 1.30 builds the multisample program (run with GLSL 1.20)";
    if (!extensionExists(kTextureMultisample)) GTEST_SKIP() << "no multisample textures";
    FBO layer(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    ASSERT_TRUE(layer.resize(kWidth, kHeight));
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0}, &seen));
    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    const Image before = solid(kWidth, kHeight, 12, 34, 56, 78);
    fill(destination, before);
    compositor.setDestination(destination);
    ChannelCapture capture;
    // The result speaks of the list alone: it is good, so true is returned although the program
    // could not be built.
    EXPECT_TRUE(compositor.setLayers({&layer}));
    EXPECT_THAT(capture.text(), HasSubstr("Compositing Fragment Shader Compiled Failed\n"));
    EXPECT_THAT(capture.text(), Not(HasSubstr("Compositor program link failed.")));

    // Fixed-function texturing cannot sample the layer, so the program pass
    // draws nothing rather than the geometry's plain colour; so does a copy
    // that rebuilds for the same layers.
    FBOCompositor copy(compositor);
    // The copy starts with the same missing program and tries its own build here, which fails in
    // the same way.
    EXPECT_TRUE(copy.setLayers({&layer}));
    for (FBOCompositor* pass : {&compositor, &copy}) {
        capture.clear();
        pass->compositeToTarget();
        EXPECT_THAT(capture.messages(),
                    ::testing::ElementsAre("qvGL::FBOCompositor::compositeToTarget(): the multisample program "
                                           "could not be built; nothing drawn.\n"));
    }
    // Both compositors share one policy, so this counts the draws of the two together.
    EXPECT_EQ(seen.draws, 0);
    EXPECT_TRUE(imagesMatch(readTarget(destination), before, 0));
}

// Lists the passes cannot composite, each refused with one line: layers are
// read at layer 0's size and with layer 0's sampler type.
TEST_F(FBOCompositorGLTest, RefusedLayerListsDrawNothingUntilAGoodListIsSet) {
    SKIP_WITHOUT_PROGRAM();
    makeLayers(kWidth, kHeight, 2);
    // Half and twice the window's size: 32 by 32 and 128 by 128, as the messages below state.
    auto small = layerWith(pattern(kWidth / 2, kHeight / 2, 5));
    auto large = layerWith(pattern(kWidth * 2, kHeight * 2, 6));
    std::unique_ptr<FBO> multisampled;
    if (extensionExists(kTextureMultisample)) {
        multisampled = std::make_unique<FBO>(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
        ASSERT_TRUE(multisampled->resize(kWidth, kHeight));
    }
    struct Case {
        const char* name;
        Layers layers;
        const char* problem;
    };
    // The first layer that disagrees with layer 0 is the one named: in the third case layer 1 fits
    // and layer 2 does not.
    std::vector<Case> cases = {
        {"a null layer", {layers_[0], nullptr}, "layer 1 is null"},
        {"a null layer 0", {nullptr}, "layer 0 is null"},
        {"a smaller layer", {layers_[0], layers_[1], small.get()}, "layer 2 is 32x32 but layer 0 is 64x64"},
        {"a larger layer 0", {large.get(), layers_[0]}, "layer 1 is 64x64 but layer 0 is 128x128"},
    };
    if (multisampled) {
        cases.push_back({"a multisampled layer over a single-sample one", {layers_[0], multisampled.get()},
                         "layer 1 is multisampled but layer 0 is single-sample"});
        cases.push_back({"a single-sample layer over a multisampled one", {multisampled.get(), layers_[0]},
                         "layer 1 is single-sample but layer 0 is multisampled"});
    }

    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    const Image before = solid(kWidth, kHeight, 12, 34, 56, 78);
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0, 1, 2}, &seen));
    compositor.setDestination(destination);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(compositor.setLayers(firstLayers(2)));  // a good list first, to be replaced
        fill(destination, before);
        ChannelCapture capture;
        EXPECT_FALSE(compositor.setLayers(c.layers));
        EXPECT_THAT(capture.messages(),
                    ::testing::ElementsAre(std::string("qvGL::FBOCompositor::setLayers(): ") + c.problem +
                                           "; the list is refused and nothing will be drawn.\n"));
        capture.clear();
        compositor.compositeToTarget();
        compositor.compositeToTargetNoOp();
        compositor.compositeToTargetNoOpBlit();
        compositor.setPassThrough(true);
        compositor.compositeToTarget();
        compositor.setPassThrough(false);
        // The refusal was reported by setLayers(), so the passes stay silent instead of repeating
        // it.
        EXPECT_THAT(capture.messages(), ::testing::IsEmpty());
        EXPECT_EQ(seen.draws, 0);
        EXPECT_TRUE(imagesMatch(readTarget(destination), before, 0));
    }

    // The refusal is not lasting: the same compositor takes and draws the next good list.
    EXPECT_TRUE(compositor.setLayers(firstLayers(2)));
    compositor.compositeToTarget();
    EXPECT_TRUE(imagesMatch(readTarget(destination), blended(firstImages(2)), 1)) << "a good list draws again";
}

// A target whose init was refused (0x0) or never ran has frame buffer 0;
// drawing "into" it would land in the window's buffer.
TEST_F(FBOCompositorGLTest, ATargetWithoutAFrameBufferMakesThePassDrawNothing) {
    makeLayers(kWidth, kHeight, 2);
    FBO refused(FBO::COLOR_TEXTURE, 0, 0, false, false);
    EXPECT_FALSE(refused.init());
    // Its size matches the other layers, so setLayers() has nothing to object to and the pass
    // itself must notice the missing frame buffer.
    FBO neverMade(FBO::COLOR_TEXTURE, kWidth, kHeight, false, false);
    const bool program = compositesWithAProgram();
    const bool blit = extensionExists(kFramebufferBlit);
    // With the blit available the pass-through ends in the blit pass, so the name in the message
    // depends on the context.
    const std::string copyPass = blit ? "compositeToTargetNoOpBlit" : "compositeToTargetNoOp";
    struct Case {
        const char* name;
        FBO* destination;  // null: the back buffer
        Layers layers;
        bool passThrough;
        std::string line;
    };
    const std::string noDestination = "the destination has no frame buffer (its init failed or has not run)";
    const std::string noLayer1 = "layer 1 has no frame buffer (its init failed or has not run)";
    const std::string noLayer0 = "layer 0 has no frame buffer (its init failed or has not run)";
    std::vector<Case> cases = {
        {"the pass-through into a refused target", &refused, {layers_[0]}, true, copyPass + "(): " + noDestination},
        {"the pass-through from a layer never made", nullptr, {&neverMade}, true, copyPass + "(): " + noLayer0},
    };
    if (program) {
        cases.push_back({"into a refused target", &refused, firstLayers(2), false,
                         "compositeToTarget(): " + noDestination});
        cases.push_back({"a layer never made", nullptr, {layers_[0], &neverMade}, false,
                         "compositeToTarget(): " + noLayer1});
    }

    const Image before = solid(kWidth, kHeight, 12, 34, 56, 78);
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0, 1}, &seen));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The back buffer is painted before each case, because that is where a draw with frame
        // buffer 0 would end up.
        qv_glDrawBuffer(GL_BACK);
        qv_glWindowPos2i(0, 0);
        qv_glDrawPixels(kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, before.bytes.data());
        if (c.destination) {
            compositor.setDestination(*c.destination);
        } else {
            compositor.setDestination(GL_BACK);
        }
        // The list is accepted in each case; the missing frame buffer is reported by the pass.
        EXPECT_TRUE(compositor.setLayers(c.layers));
        compositor.setPassThrough(c.passThrough);
        ChannelCapture capture;
        compositor.compositeToTarget();
        EXPECT_THAT(capture.messages(),
                    ::testing::ElementsAre("qvGL::FBOCompositor::" + c.line + "; nothing drawn.\n"));
        EXPECT_EQ(seen.draws, 0);
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_BACK, kWidth, kHeight), before, 0)) << "the window is untouched";
    }
}

// Without the blit only fixed-function texturing copies, and it cannot
// sample a multisample texture.
TEST_F(FBOCompositorGLTest, WithoutTheBlitTheFixedFunctionCopyRefusesAMultisampledLayer) {
    if (extensionExists(kFramebufferBlit)) GTEST_SKIP() << "the blit copies it (run without the blit capability)";
    if (!extensionExists(kTextureMultisample)) GTEST_SKIP() << "no multisample textures";
    FBO layer(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    ASSERT_TRUE(layer.resize(kWidth, kHeight));
    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    const Image before = solid(kWidth, kHeight, 12, 34, 56, 78);
    fill(destination, before);
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0}, &seen));
    compositor.setLayers({&layer});
    compositor.setDestination(destination);
    ChannelCapture capture;
    compositor.compositeToTargetNoOp();
    EXPECT_THAT(capture.messages(),
                ::testing::ElementsAre("qvGL::FBOCompositor::compositeToTargetNoOp(): a multisampled layer is "
                                       "copied only by the blit, which this context lacks; nothing drawn.\n"));
    EXPECT_EQ(seen.draws, 0);
    EXPECT_TRUE(imagesMatch(readTarget(destination), before, 0));
}

TEST_F(FBOCompositorGLTest, MoreThanThreeLayersLeaveTheDestinationAsItWas) {
    makeLayers(kWidth, kHeight, 3);
    // The same target stands in twice, as a repeated layer is allowed; only the count of four
    // matters. The policy is given a fourth unit, so an exception from at() cannot be what stops
    // the pass.
    layers_.push_back(layers_[0]);
    const Image before = solid(kWidth, kHeight, 12, 34, 56, 78);
    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    fill(destination, before);
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0, 1, 2, 3}, &seen));
    compositor.setLayers(layers_);
    compositor.setDestination(destination);
    ChannelCapture capture;
    compositor.compositeToTarget();
    EXPECT_EQ(seen.draws, 0);
    EXPECT_EQ(capture.text(), "Compositor cannot composite 4 layers (at most 3); nothing drawn.\n");
    EXPECT_TRUE(imagesMatch(readTarget(destination), before, 0));
}

TEST_F(FBOCompositorGLTest, AnEmptyLayerListDrawsNothing) {
    const Image before = solid(kWidth, kHeight, 12, 34, 56, 78);
    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    fill(destination, before);
    Seen seen;
    // The policy has no units, so any question about a layer would throw out of at().
    FBOCompositor compositor(new TestPolicy({}, &seen));
    // An empty list is accepted, unlike one with a null entry.
    EXPECT_TRUE(compositor.setLayers({}));
    compositor.setDestination(destination);
    compositor.setPassThrough(true);
    compositor.compositeToTarget();
    compositor.compositeToTargetNoOp();
    compositor.compositeToTargetNoOpBlit();
    EXPECT_EQ(seen.draws, 0);
    EXPECT_TRUE(imagesMatch(readTarget(destination), before, 0));
}

TEST_F(FBOCompositorGLTest, CopiesShareThePolicyAndKeepCompositingAfterTheOthersChange) {
    SKIP_WITHOUT_PROGRAM();
    makeLayers(kWidth, kHeight, 3);
    Seen seen;
    qv::Reference<LayerCompositionPolicy> policy = new TestPolicy({0, 1, 2}, &seen);
    auto first = std::make_unique<FBOCompositor>(policy);
    // One count for the local reference and one for the compositor; copying and assigning below
    // add one each, which makes 4.
    EXPECT_EQ(policy->refCount(), 2);
    FBO destination(FBO::COLOR_TEXTURE, 0, 0, false, false);
    ASSERT_TRUE(destination.resize(kWidth, kHeight));
    first->setDestination(destination);
    first->setLayers(layers_);

    FBOCompositor copy(*first);
    FBOCompositor assigned(new TestPolicy({0}));
    // assigned lets go of its own policy and program here and takes a share in those of copy.
    assigned = copy;
    EXPECT_EQ(policy->refCount(), 4);
    first->compositeToTarget();
    const GLhandleARB shared = seen.program;

    // A rebuild in one copy leaves the others their program.
    first->setLayers(firstLayers(2));
    first->compositeToTarget();
    // The old program is still held by copy and assigned, so the new one has another handle.
    EXPECT_NE(seen.program, shared);
    EXPECT_TRUE(imagesMatch(readTarget(destination), blended(firstImages(2)), 1));
    EXPECT_TRUE(objectExists(shared));

    first.reset();
    EXPECT_EQ(policy->refCount(), 3);
    copy.compositeToTarget();  // same destination and layers as the first had
    EXPECT_EQ(seen.program, shared);
    EXPECT_TRUE(imagesMatch(readTarget(destination), blended(images_), 1));

    assigned = assigned;  // never destroys the policy or the program
    copy = assigned;
    assigned.compositeToTarget();
    EXPECT_EQ(seen.program, shared);
    // Both already share the same policy, so the count stays at 3 through the two assignments.
    EXPECT_EQ(policy->refCount(), 3);
}

TEST_F(FBOCompositorGLTest, ARebuildDeletesTheProgramItReplaces) {
    SKIP_WITHOUT_PROGRAM();
    makeLayers(kWidth, kHeight, 2);
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0, 1}, &seen));
    compositor.setLayers(layers_);
    compositor.compositeToTarget();
    const GLhandleARB first = seen.program;
    // Handle 0 would mean that no program was built, and the check on the old handle would prove
    // nothing.
    ASSERT_NE(first, 0u);
    compositor.setLayers(layers_);  // the same layers: built again all the same
    compositor.compositeToTarget();
    EXPECT_NE(seen.program, 0u);
    // A deleted program lives on while it is current; the pass ended with program 0, so the delete
    // takes effect at once.
    EXPECT_FALSE(objectExists(first));
    EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_BACK, kWidth, kHeight), blended(images_), 1));
}

TEST_F(FBOCompositorGLTest, TheLastCopyDeletesTheProgram) {
    SKIP_WITHOUT_PROGRAM();
    makeLayers(kWidth, kHeight, 1);
    Seen seen;
    auto compositor = std::make_unique<FBOCompositor>(new TestPolicy({0}, &seen));
    compositor->setLayers(layers_);
    compositor->compositeToTarget();
    const GLhandleARB program = seen.program;
    ASSERT_NE(program, 0u);
    auto copy = std::make_unique<FBOCompositor>(*compositor);
    compositor.reset();
    // One owner is left, so the program must survive the first destruction and go with the second.
    EXPECT_TRUE(objectExists(program));
    copy.reset();
    EXPECT_FALSE(objectExists(program));
}

TEST_F(FBOCompositorGLTest, WithoutShaderObjectsNoProgramIsBuiltAndThePassThroughStillCopies) {
    if (compositesWithAProgram()) GTEST_SKIP() << "the context has shader objects (run with GL 1.5)";
    makeLayers(kWidth, kHeight, 2);
    ChannelCapture capture;
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0, 1}, &seen));
    compositor.setLayers(layers_);
    // One line from the constructor and one from setLayers(), as each tries a build.
    EXPECT_THAT(capture.messages(),
                ::testing::ElementsAre("Compositor program not built: the context has no shader objects.\n",
                                       "Compositor program not built: the context has no shader objects.\n"));
    compositor.compositeToTarget();  // fixed-function texturing; no GL error
    // Unlike a multisampled layer, an ordinary one can be textured without a program, so the
    // policy still draws.
    EXPECT_EQ(seen.draws, 1);

    compositor.setLayers(firstLayers(1));
    compositor.setPassThrough(true);
    compositor.compositeToTarget();
    EXPECT_TRUE(imagesMatch(readDrawBuffer(GL_BACK, kWidth, kHeight), images_[0], 0));
}

// A core profile has no fixed-function texturing. Last in the file: the
// capability answers are the process's first context's.
class FBOCompositorCoreGLTest : public FBOCompositorGLTest {
protected:
    // Starts from the default options and changes only what makes the context a 3.2 core profile.
    HeadlessContext::Options contextOptions() const override {
        HeadlessContext::Options options = defaultContextOptions();
        options.majorVersion = 3;
        options.minorVersion = 2;
        options.coreProfile = true;
        return options;
    }
};

TEST_F(FBOCompositorCoreGLTest, ACoreProfileIsNamedOnceAndNoPassDraws) {
    const char* version = reinterpret_cast<const char*>(qv_glGetString(GL_VERSION));
    // An environment may not give the requested context, which is a reason to skip; a context that
    // is new enough but lacks the core profile is a failure instead.
    if (!version || std::atof(version) < 3.2 - 1e-6) GTEST_SKIP() << "the version override gives no 3.2 context";
    ASSERT_EQ(integer(GL_CONTEXT_PROFILE_MASK), GL_CONTEXT_CORE_PROFILE_BIT) << "not a core context";
    const GLfloat clear[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    qv_glClearColor(clear[0], clear[1], clear[2], clear[3]);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    // A core profile has no glDrawPixels, so the background comes from a clear and is read back as
    // the reference.
    const Image before = readBack(kWidth, kHeight);
    // Layers of one size; the passes must not touch them.
    FBO first(FBO::COLOR_TEXTURE, kWidth, kHeight, false, false);
    // init() is never called on these two. The passes must stop at the profile check before
    // looking at the layers, or they would report missing frame buffers.
    FBO second(FBO::COLOR_TEXTURE, kWidth, kHeight, false, false);

    ChannelCapture capture;
    Seen seen;
    FBOCompositor compositor(new TestPolicy({0, 1}, &seen));
    EXPECT_THAT(capture.messages(),
                ::testing::ElementsAre("qvGL::FBOCompositor::FBOCompositor(): the context is a core profile; "
                                       "compositing needs a compatibility profile, so nothing will be drawn.\n"));
    capture.clear();
    EXPECT_TRUE(compositor.setLayers({&first, &second}));
    compositor.compositeToTarget();
    EXPECT_TRUE(compositor.setLayers({&first}));
    compositor.setPassThrough(true);
    compositor.compositeToTarget();
    compositor.compositeToTargetNoOp();
    compositor.compositeToTargetNoOpBlit();
    // Copying must not repeat the message, which belongs to the ordinary constructor.
    FBOCompositor copy(compositor);
    copy.compositeToTarget();
    EXPECT_THAT(capture.messages(), ::testing::IsEmpty()) << "said once, at construction";
    EXPECT_EQ(seen.draws, 0);
    // Fixed-function calls are errors in this profile, so one slipping through would show here.
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(imagesMatch(readBack(kWidth, kHeight), before, 0));
    qv_glClearColor(0, 0, 0, 0);
}

}  // namespace
}  // namespace qvGL::test

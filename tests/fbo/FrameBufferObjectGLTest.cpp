// SPDX-License-Identifier: MIT
// FrameBufferObject on a real Mesa context. The program runs in three
// processes: Mesa's default context (multisample textures), GL 3.0 without
// GL_ARB_texture_multisample (multisample render buffers resolved by blits),
// and GL 2.1 with only the EXT frame buffer objects and no multisample frame
// buffers. The tests of a multisample
// mode that the process lacks skip; the others run in all three.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>

#include "ChannelCapture.h"
#include "GLTest.h"

namespace qvGL::test {
namespace {

using FBO = FrameBufferObject;

// Four unsigned bytes in the order GL writes for GL_RGBA with GL_UNSIGNED_BYTE, so glGetTexImage
// can fill a vector of these directly. A new or reordered field would break colourTexels.
struct Rgba {
    unsigned char r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// The casts to int make the channels print as numbers; an unsigned char would be streamed as a
// character.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// Each channel is 0 or 255, which becomes exactly 0.0 or 1.0 as a clear colour, so the tests can
// compare texels without a tolerance.
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Zero means the window. On drivers with separate read and draw bindings this value is the draw
// binding, so a test that cares about the read side has to query it as well.
GLuint boundFramebuffer() { return static_cast<GLuint>(integer(GL_FRAMEBUFFER_BINDING_EXT)); }

// Built from the driver's own answer, so the expected text fits whatever limit the running Mesa
// has.
std::string limitsLine() {
    return "GL_MAX_RENDERBUFFER_SIZE_EXT = " + std::to_string(integer(GL_MAX_RENDERBUFFER_SIZE_EXT)) + "\n";
}

// Takes the pending GL errors, so that a test can expect them.
std::vector<GLenum> takeGLErrors() {
    std::vector<GLenum> errors;
    // The limit of 16 ends the loop even if GL keeps returning an error, as it can without a
    // usable context.
    for (GLenum error = qv_glGetError(); error != GL_NO_ERROR && errors.size() < 16; error = qv_glGetError())
        errors.push_back(error);
    return errors;
}

// The defaults equal what attachmentAt returns for an empty point, so a test can compare with
// Attachment{} to say that nothing is attached. Equality needs the type too, because textures and
// render buffers are numbered separately and may share a number.
struct Attachment {
    GLint type = GL_NONE;  // GL_NONE, GL_RENDERBUFFER_EXT or GL_TEXTURE
    GLint name = 0;
    bool operator==(const Attachment& o) const { return type == o.type && name == o.name; }
    bool operator!=(const Attachment& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const Attachment& a) {
    return out << "{type 0x" << std::hex << a.type << std::dec << ", name " << a.name << "}";
}

// Reads the frame buffer bound now, which must not be the window's. The name is asked for only
// when something is attached, since the EXT rules make that query an error on an empty point, and
// the error would then show up in a later glGetError check.
Attachment attachmentAt(GLenum point) {
    Attachment a;
    qv_glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT,
                                                &a.type);
    if (a.type != GL_NONE) {
        qv_glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, point,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &a.name);
    }
    return a;
}

// A target's GL objects as GL itself reports them: the frame buffer that
// enable() binds and what is attached to it.
struct TargetObjects {
    GLuint framebuffer = 0;
    Attachment color, depth, stencil;
};

// Goes through enable() and disable(), so it changes the binding and, for a target with
// multisample render buffers, looks at the multisample side. Tests that check a binding call it
// before they bind anything, or expect 0 afterwards.
TargetObjects objectsOf(FBO& target) {
    TargetObjects objects;
    target.enable();
    objects.framebuffer = boundFramebuffer();
    // A target that has made nothing binds 0, and the attachment points queried here do not belong
    // to the window. The result then keeps its defaults, which tests read as "no objects".
    if (objects.framebuffer != 0) {
        objects.color = attachmentAt(GL_COLOR_ATTACHMENT0_EXT);
        objects.depth = attachmentAt(GL_DEPTH_ATTACHMENT_EXT);
        objects.stencil = attachmentAt(GL_STENCIL_ATTACHMENT_EXT);
    }
    target.disable();
    return objects;
}

// The glIs functions are true only for names that currently have an object, so a deleted name
// gives false. An empty point is reported as not existing.
bool attachmentExists(const Attachment& a) {
    if (a.type == GL_RENDERBUFFER_EXT) return qv_glIsRenderbufferEXT(a.name) == GL_TRUE;
    if (a.type == GL_TEXTURE) return qv_glIsTexture(a.name) == GL_TRUE;
    return false;
}

// The objects named, or those of them that GL still has, as readable labels.
std::vector<std::string> objectLabels(const TargetObjects& o, bool onlyExisting) {
    // Two lists made by this function are compared to judge lifetime: existing equal to named
    // means all objects survive, and existing equal to kNone means all are gone. A packed
    // depth-stencil buffer sits at two points and so gives two labels: with a colour texture and
    // the frame buffer, that makes four.
    std::vector<std::string> labels;
    if (o.framebuffer != 0 && (!onlyExisting || qv_glIsFramebufferEXT(o.framebuffer)))
        labels.push_back("frame buffer " + std::to_string(o.framebuffer));
    const std::pair<const char*, const Attachment*> points[] = {
        {"colour ", &o.color}, {"depth ", &o.depth}, {"stencil ", &o.stencil}};
    for (const auto& [label, a] : points) {
        if (a->type == GL_NONE || (onlyExisting && !attachmentExists(*a))) continue;
        labels.push_back(std::string(label) + (a->type == GL_TEXTURE ? "texture " : "render buffer ") +
                         std::to_string(a->name));
    }
    return labels;
}
std::vector<std::string> named(const TargetObjects& o) { return objectLabels(o, false); }
std::vector<std::string> existing(const TargetObjects& o) { return objectLabels(o, true); }
const std::vector<std::string> kNone;

void fillRect(float x0, float y0, float x1, float y1, float z, Rgba c) {
    qv_glColor4ub(c.r, c.g, c.b, c.a);
    qv_glBegin(GL_QUADS);
    qv_glVertex3f(x0, y0, z);
    qv_glVertex3f(x1, y0, z);
    qv_glVertex3f(x1, y1, z);
    qv_glVertex3f(x0, y1, z);
    qv_glEnd();
}

// White below the diagonal from the bottom-left to the top-right corner.
void fillLowerRightTriangle(float z) {
    qv_glColor4ub(255, 255, 255, 255);
    qv_glBegin(GL_TRIANGLES);
    qv_glVertex3f(-1.0f, -1.0f, z);
    qv_glVertex3f(1.0f, -1.0f, z);
    qv_glVertex3f(1.0f, 1.0f, z);
    qv_glEnd();
}

// Colour alone is the default, so a target that borrows its depth buffer can be cleared without
// wiping the lender's depth.
void clearTo(Rgba c, GLbitfield buffers = GL_COLOR_BUFFER_BIT) {
    qv_glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    qv_glClear(buffers);
}

// The depth to the far plane, so that anything drawn passes GL_LESS.
void clearColourAndDepthTo(Rgba c) {
    qv_glClearDepth(1.0);
    clearTo(c, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

template <class Texel>
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Texel> texels;  // bottom row first
    // Texel (3, 2) of a 40-wide image is element 2 * 40 + 3 = 83. The cast makes the product a
    // size_t rather than an int. There is no bounds check, so tests assert the size before they
    // index.
    const Texel& at(int x, int y) const { return texels[static_cast<size_t>(y) * width + x]; }
};

// One level of the GL_TEXTURE_2D texture bound now, at the size GL reports.
template <class Texel>
Image<Texel> boundTextureLevel(int level, GLenum format, GLenum type) {
    // The size comes from GL and not from the caller, so a target built at the wrong size is
    // noticed. A level without storage reports zero, which leaves the image empty and skips the
    // read.
    Image<Texel> image;
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &image.width);
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &image.height);
    image.texels.resize(static_cast<size_t>(image.width) * image.height);
    // Rows must follow each other without padding, because at() computes positions from the width
    // alone.
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!image.texels.empty()) qv_glGetTexImage(GL_TEXTURE_2D, level, format, type, image.texels.data());
    return image;
}

// useTexture runs first, so the read also takes whatever that call does to the texture, such as
// rebuilding the mipmap chain. The colour texture stays bound afterwards.
Image<Rgba> colourTexels(FBO& target, int level = 0) {
    target.useTexture(FBO::COLOR_TEXTURE);
    return boundTextureLevel<Rgba>(level, GL_RGBA, GL_UNSIGNED_BYTE);
}

Image<float> depthTexels(FBO& target, int which) {
    target.useTexture(which);
    return boundTextureLevel<float>(0, GL_DEPTH_COMPONENT, GL_FLOAT);
}

// Compares each texel with expected(x, y), which gives no colour for a texel
// it leaves unchecked; reports the first few that differ.
template <class Expected>
void expectTexels(const Image<Rgba>& image, Expected expected) {
    // All mismatches are counted but only the first five are printed; the increment sits last in
    // the condition so that it runs for mismatches alone. An image with no texels passes, which is
    // why the size is asserted separately in several tests.
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::optional<Rgba> want = expected(x, y);
            if (want && !(image.at(x, y) == *want) && wrong++ < 5)
                ADD_FAILURE() << "texel " << x << ", " << y << " is " << image.at(x, y) << ", not " << *want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Texels strictly between black and white: a single-sample edge has none.
int blendedTexels(const Image<Rgba>& image) {
    // The images are grey, so red stands for all three channels. The margins leave out values next
    // to black and white, while one covered sample of eight, about 32 of 255, still counts.
    return static_cast<int>(std::count_if(image.texels.begin(), image.texels.end(),
                                          [](const Rgba& c) { return c.r > 16 && c.r < 239; }));
}

// The lower-right triangle, away from its edge: white below, black above.
void expectSolidAwayFromTheDiagonal(const Image<Rgba>& image) {
    // Meant for square targets, where the triangle's edge runs through the texels with x equal to
    // y. Those and their direct neighbours are skipped, since their value depends on the sample
    // positions: (5, 3) must be white, (3, 5) black and (4, 5) is unchecked.
    expectTexels(image, [](int x, int y) -> std::optional<Rgba> {
        if (std::abs(x - y) <= 1) return std::nullopt;
        return x > y ? kWhite : kBlack;
    });
}

// A borrow of `kind` that fails leaves the borrower as it was: its type, its
// own depth buffer, complete, and nothing bound. `report` is the channel's text.
void expectBorrowRefused(FBO& borrower, FBO& lender, int kind, int borrowerType, const char* report) {
    // Call it with no frame buffer bound: the checks below expect the binding to be 0 afterwards.
    // An empty report stands for a refusal without a driver status, a status name for one the
    // driver gave.
    const TargetObjects before = objectsOf(borrower);
    ChannelCapture capture;

    EXPECT_FALSE(borrower.attachSharedRenderBuffer(lender, 0, kind));
    EXPECT_EQ(capture.text(), report);
    EXPECT_EQ(borrower.getType(), borrowerType);
    EXPECT_EQ(boundFramebuffer(), 0u) << "neither target is left bound";
    EXPECT_EQ(objectsOf(borrower).depth, before.depth);
    EXPECT_EQ(boundFramebuffer(), 0u) << "after the look at its attachments";
    // Having the old attachment back is not enough; the driver must also accept the combination
    // again, so the status is asked for with the borrower bound.
    borrower.enable();
    EXPECT_EQ(qv_glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
    borrower.disable();
}

// The sample count of the multisample texture bound now.
GLint boundMultisampleTextureSamples() {
    // Queried on the multisample target, where level 0 is the only level. The caller must have
    // bound the texture through useTexture first.
    GLint samples = 0;
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &samples);
    return samples;
}

enum class Mode { kTextures, kRenderbuffers, kNone };

// The order matters: a context with multisample textures is in that mode even if it also has
// multisample render buffers. The second mode needs both extensions, because render buffers with
// samples are of use here only if a blit can resolve them into textures.
Mode contextMode() {
    if (extensionExists(kTextureMultisample)) return Mode::kTextures;
    if (extensionExists(kFramebufferMultisample) && extensionExists(kFramebufferBlit)) return Mode::kRenderbuffers;
    return Mode::kNone;
}

// Why a process whose context is in another mode skips the tests of `mode`.
const char* skipReason(Mode mode) {
    switch (mode) {
    case Mode::kTextures:
        return "this context has no multisample textures";
    case Mode::kRenderbuffers:
        return "needs multisample render buffers and blits without multisample textures "
               "(MESA_GL_VERSION_OVERRIDE=3.0, GL_ARB_texture_multisample removed)";
    case Mode::kNone:
        return "this context has a multisample mode (the GL 2.1 process has none)";
    }
    return "";
}

class FrameBufferObjectGLTest : public GLTest {};

// The tests of one multisample mode, which run only where the context has it.
template <Mode kMode>
class ModeGLTest : public FrameBufferObjectGLTest {
protected:
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // looked for here. Going on would ask for extensions although the base set-up did not succeed.
    void SetUp() override {
        FrameBufferObjectGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (contextMode() != kMode) GTEST_SKIP() << skipReason(kMode);
    }
};

TEST_F(FrameBufferObjectGLTest, ColourTargetHoldsExactlyThePatternDrawnAndLeavesTheWindowAlone) {
    ASSERT_TRUE(isFBOSupported());
    constexpr int kWidth = 40;
    constexpr int kHeight = 24;
    // Paints the window before the target exists. The check at the end finds yellow only if none
    // of the target's clears and quads reached the window.
    clearTo(kYellow);

    FBO target(FBO::COLOR_TEXTURE, kWidth, kHeight, false, false);
    ASSERT_TRUE(target.init());
    EXPECT_EQ(boundFramebuffer(), 0u) << "init leaves the target unbound";
    target.enable();
    target.resetViewport();
    EXPECT_EQ(integer(GL_SAMPLE_BUFFERS), 0);
    clearTo(kBlue);
    fillRect(-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, kRed);   // left half
    // Drawn last so that it covers part of the red. Clip height 0.5 is row (0.5 + 1) / 2 * 24 = 18
    // and clip x 0 is column 20, which gives the limits in the comparison below.
    fillRect(-1.0f, 0.5f, 1.0f, 1.0f, 0.0f, kGreen);  // top quarter, over it
    target.disable();
    EXPECT_EQ(boundFramebuffer(), 0u);

    const Image<Rgba> image = colourTexels(target);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    expectTexels(image, [](int x, int y) -> std::optional<Rgba> {
        return y >= 18 ? kGreen : x < 20 ? kRed : kBlue;
    });

    qv_glViewport(0, 0, 64, 64);
    const std::vector<unsigned char> window = readPixels(0, 0, 64, 64);
    // The buffer holds four bytes for each pixel. The assertion stops at the first wrong pixel
    // instead of printing thousands.
    for (size_t i = 0; i < window.size(); i += 4)
        ASSERT_EQ((Rgba{window[i], window[i + 1], window[i + 2], window[i + 3]}), kYellow) << "pixel " << i / 4;
}

TEST_F(FrameBufferObjectGLTest, MipmappedTargetRebuildsItsChainWhenUsed) {
    FBO target(FBO::COLOR_TEXTURE, 40, 24, true, false);
    ASSERT_TRUE(target.init());
    // The clear comes after init, so red in a small level can only come from a chain rebuilt after
    // drawing. Nothing here writes to any level but the base.
    target.enable();
    target.resetViewport();
    clearTo(kRed);
    target.disable();

    // 40 x 24 halves to 2 x 1 at level 4; init built the chain from empty storage.
    const Image<Rgba> level4 = colourTexels(target, 4);
    ASSERT_EQ(level4.width, 2);
    ASSERT_EQ(level4.height, 1);
    EXPECT_EQ(level4.at(0, 0), kRed);
    EXPECT_EQ(level4.at(1, 0), kRed);
    // colourTexels left its texture bound, and the name is compared with the one attached to the
    // frame buffer: the texture sampled is the one rendered into.
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), objectsOf(target).color.name);
}

// The filters go to whatever texture is bound when useTexture is called; the
// depth texture, once bound, ends the call.
TEST_F(FrameBufferObjectGLTest, UseTextureSetsFiltersOnTheTextureFoundThenBindsInOrder) {
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE, 16, 16, false, false);
    ASSERT_TRUE(target.init());
    const GLint colour = objectsOf(target).color.name;
    const GLint depthStencil = objectsOf(target).depth.name;  // made after the depth texture, so attached
    // The plain depth texture is not at the depth point, so its name cannot be read from the
    // attachments. Binding it through useTexture is how the test learns it.
    target.useTexture(FBO::DEPTH_TEXTURE);
    const GLint depth = integer(GL_TEXTURE_BINDING_2D);
    ASSERT_NE(depth, 0);
    ASSERT_NE(depth, depthStencil);

    struct Case {
        const char* name;
        int which;
        GLint bound;
    };
    // The last bind decides what is left bound. Depth wins over depth-stencil when both are asked
    // for, and either one replaces a colour texture bound earlier in the same call.
    const Case cases[] = {
        {"colour", FBO::COLOR_TEXTURE, colour},
        {"colour and depth", FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, depth},
        {"depth and depth-stencil", FBO::DEPTH_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE, depth},
        {"depth-stencil", FBO::DEPTH_STENCIL_TEXTURE, depthStencil},
        {"colour and depth-stencil", FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE, depthStencil},
    };
    GLuint found = 0;
    qv_glGenTextures(1, &found);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This unrelated texture starts with GL_NEAREST in each case. Finding GL_LINEAR on it
        // afterwards proves that the filter calls came before the target's own textures were
        // bound.
        qv_glBindTexture(GL_TEXTURE_2D, found);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        target.useTexture(c.which);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), c.bound);
        // useTexture has moved the binding, so the texture must be bound again before its filters
        // can be read.
        qv_glBindTexture(GL_TEXTURE_2D, found);
        GLint minFilter = 0;
        GLint magFilter = 0;
        qv_glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        qv_glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(magFilter, GL_LINEAR);
    }
    qv_glDeleteTextures(1, &found);
}

TEST_F(FrameBufferObjectGLTest, BorrowedDepthBufferHidesWhatTheLenderDrewInFront) {
    struct Case {
        const char* name;
        int lenderType;
        int kind;
    };
    const Case cases[] = {
        {"render buffer", FBO::COLOR_TEXTURE | FBO::DEPTH_RB, FBO::SHARED_DEPTH_RB},
        {"texture", FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, FBO::SHARED_DEPTH_TEXTURE},
    };
    constexpr int kSize = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FBO lender(c.lenderType, kSize, kSize, false, false);
        FBO borrower(FBO::COLOR_TEXTURE, kSize, kSize, false, false);
        ASSERT_TRUE(lender.init());
        ASSERT_TRUE(borrower.init());
        ASSERT_TRUE(borrower.attachSharedRenderBuffer(lender, 0, c.kind));
        EXPECT_EQ(borrower.getType(), FBO::COLOR_TEXTURE | c.kind);

        qv_glEnable(GL_DEPTH_TEST);
        qv_glDepthFunc(GL_LESS);
        lender.enable();
        lender.resetViewport();
        // The lender's depth is cleared to 1.0 here, and the borrower draws against this same
        // buffer. Clearing it through the borrower would remove the quad that the test depends on.
        clearColourAndDepthTo(kBlack);
        fillRect(-1.0f, -1.0f, 0.0f, 1.0f, -0.5f, kRed);  // near, left half
        lender.disable();

        borrower.enable();
        borrower.resetViewport();
        clearTo(kBlue);  // colour only: the depth is the lender's
        // Window depth 0.75 against the lender's 0.25 on the left half, so GL_LESS rejects the
        // quad there and the blue clear stays. On the right it meets 1.0 and green is written. In
        // a 32-wide target the change falls between columns 15 and 16, which the checks below look
        // at from both sides.
        fillRect(-1.0f, -1.0f, 1.0f, 1.0f, 0.5f, kGreen);  // farther, everywhere
        borrower.disable();
        qv_glDisable(GL_DEPTH_TEST);

        const Image<Rgba> image = colourTexels(borrower);
        ASSERT_EQ(image.width, kSize);
        EXPECT_EQ(image.at(3, 10), kBlue) << "under the near quad: unwritten";
        EXPECT_EQ(image.at(kSize / 2 - 1, kSize - 1), kBlue);
        EXPECT_EQ(image.at(kSize / 2, 0), kGreen) << "beside it: drawn";
        EXPECT_EQ(image.at(kSize - 1, kSize - 1), kGreen);
    }
}

TEST_F(FrameBufferObjectGLTest, BorrowerAttachesTheLendersFirstDepthBuffer) {
    struct Case {
        const char* name;
        int lenderType;
        int borrowerType;
        int kind;
        GLint attachedType;
        bool lendsItsOwnAttachment;  // false: the lender's depth point shows a buffer made later
    };
    // The rows with two depth buffers in the lender tell "first made" from "currently attached":
    // the lender shows the later buffer at its depth point but lends the earlier one. The packed
    // depth-stencil rows show that those buffers can be lent through the ordinary depth kinds.
    const Case cases[] = {
        {"depth render buffer", FBO::COLOR_TEXTURE | FBO::DEPTH_RB, FBO::COLOR_TEXTURE, FBO::SHARED_DEPTH_RB,
         GL_RENDERBUFFER_EXT, true},
        {"render buffer before texture", FBO::COLOR_TEXTURE | FBO::DEPTH_RB | FBO::DEPTH_TEXTURE, FBO::COLOR_TEXTURE,
         FBO::SHARED_DEPTH_RB, GL_RENDERBUFFER_EXT, false},
        {"render buffer before depth-stencil render buffer", FBO::COLOR_TEXTURE | FBO::DEPTH_RB | FBO::DEPTH_STENCIL_RB,
         FBO::COLOR_TEXTURE, FBO::SHARED_DEPTH_RB, GL_RENDERBUFFER_EXT, false},
        {"depth texture", FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, FBO::COLOR_TEXTURE, FBO::SHARED_DEPTH_TEXTURE,
         GL_TEXTURE, true},
        {"depth-stencil render buffer", FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_RB, FBO::COLOR_TEXTURE,
         FBO::SHARED_DEPTH_RB, GL_RENDERBUFFER_EXT, true},
        {"depth-stencil texture", FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE, FBO::COLOR_TEXTURE,
         FBO::SHARED_DEPTH_TEXTURE, GL_TEXTURE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FBO lender(c.lenderType, 16, 16, false, false);
        FBO borrower(c.borrowerType, 16, 16, false, false);
        ASSERT_TRUE(lender.init());
        ASSERT_TRUE(borrower.init());
        const TargetObjects lent = objectsOf(lender);
        const TargetObjects before = objectsOf(borrower);

        ASSERT_TRUE(borrower.attachSharedRenderBuffer(lender, 0, c.kind));
        EXPECT_EQ(borrower.getType(), c.borrowerType | c.kind);
        const TargetObjects after = objectsOf(borrower);
        EXPECT_EQ(after.depth.type, c.attachedType);
        EXPECT_TRUE(attachmentExists(after.depth));
        // The lender's depth point shows its last-made buffer; the first-made one is lent.
        if (c.lendsItsOwnAttachment) {
            EXPECT_EQ(after.depth, lent.depth);
        } else {
            EXPECT_NE(after.depth, lent.depth);
        }
        // Only the depth point may change. This matters for the packed buffers, which also contain
        // stencil: lending them must not fill the borrower's stencil point.
        EXPECT_EQ(after.stencil, before.stencil);
        EXPECT_EQ(after.color, before.color);

        // The borrower goes first, while the lender still owns the buffer. In the other order the
        // buffer would already be gone and the test could not tell who had released it.
        borrower.teardown();
        EXPECT_EQ(borrower.getType(), c.borrowerType) << "teardown forgets the borrow";
        EXPECT_TRUE(attachmentExists(after.depth)) << "and never releases the lender's buffer";
        EXPECT_EQ(existing(lent), named(lent));
        lender.teardown();
        EXPECT_FALSE(attachmentExists(after.depth)) << "the lender owns it, even when it is not attached";
    }
}

// Not refused: the driver decides, and llvmpipe keeps depth and stencil in one
// buffer. The failed borrow leaves the borrower as complete as it was.
TEST_F(FrameBufferObjectGLTest, DepthStencilBorrowerGetsItsOwnDepthBackWhenTheDriverSaysNo) {
    // The borrower's packed buffer serves both points. Replacing only its depth would leave depth
    // and stencil in two different buffers, which is what the driver turns down.
    FBO lender(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    FBO borrower(FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_RB, 16, 16, false, false);
    ASSERT_TRUE(lender.init());
    ASSERT_TRUE(borrower.init());
    expectBorrowRefused(borrower, lender, FBO::SHARED_DEPTH_RB, FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_RB,
                        "GL_FRAMEBUFFER_UNSUPPORTED_EXT\n");
}

// The reports come in the middle of the work: a sink that throws must not
// cut it short (init left bound, a failed borrow not put back).
TEST_F(FrameBufferObjectGLTest, ThrowingSinkCutsNothingShort) {
    FBO empty;
    FBO lender(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    FBO borrower(FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_RB, 16, 16, false, false);
    ASSERT_TRUE(lender.init());
    ASSERT_TRUE(borrower.init());
    const TargetObjects before = objectsOf(borrower);
    // Installed after the three constructors, so their limits reports are not counted. The count
    // is then 2, one for the failed init and one for the failed borrow, and the constructor at the
    // end makes it 3.
    ThrowingSink sink;

    EXPECT_FALSE(empty.init());
    EXPECT_EQ(boundFramebuffer(), 0u) << "init unbinds after its report";
    EXPECT_FALSE(borrower.attachSharedRenderBuffer(lender, 0, FBO::SHARED_DEPTH_RB));
    EXPECT_EQ(boundFramebuffer(), 0u);
    EXPECT_EQ(objectsOf(borrower).depth, before.depth) << "the borrower's own depth is put back";
    EXPECT_EQ(sink.throws(), 2);
    FBO constructed(FBO::COLOR_TEXTURE, 8, 8, false, false);
    EXPECT_EQ(sink.throws(), 3) << "the constructor's report";
}

TEST_F(FrameBufferObjectGLTest, RefusedOrImpossibleBorrowChangesNothing) {
    struct Case {
        const char* name;
        int borrowerType;
        int lenderType;
        int kind;
    };
    // The first three rows are refused because the borrower has depth of its own, the next two
    // because the kind is not a sharing kind, and the rest because the lender has no depth buffer
    // of the kind asked for.
    const Case cases[] = {
        {"own depth render buffer", FBO::COLOR_TEXTURE | FBO::DEPTH_RB, FBO::COLOR_TEXTURE | FBO::DEPTH_RB,
         FBO::SHARED_DEPTH_RB},
        {"own depth texture", FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, FBO::COLOR_TEXTURE | FBO::DEPTH_RB,
         FBO::SHARED_DEPTH_RB},
        {"own depth texture, texture kind", FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE,
         FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, FBO::SHARED_DEPTH_TEXTURE},
        {"kind that is no sharing kind", FBO::COLOR_TEXTURE, FBO::COLOR_TEXTURE | FBO::DEPTH_RB, FBO::DEPTH_RB},
        {"kind 0", FBO::COLOR_TEXTURE, FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 0},
        {"lender without a depth buffer", FBO::COLOR_TEXTURE, FBO::COLOR_TEXTURE, FBO::SHARED_DEPTH_RB},
        // The lender's colour texture has the same number as its render
        // buffer; attaching that number as a texture would pick it up.
        {"render buffer asked for as a texture", FBO::COLOR_TEXTURE, FBO::COLOR_TEXTURE | FBO::DEPTH_RB,
         FBO::SHARED_DEPTH_TEXTURE},
        {"texture asked for as a render buffer", FBO::COLOR_TEXTURE, FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE,
         FBO::SHARED_DEPTH_RB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FBO lender(c.lenderType, 16, 16, false, false);
        FBO borrower(c.borrowerType, 16, 16, false, false);
        ASSERT_TRUE(lender.init());
        ASSERT_TRUE(borrower.init());
        // The empty report shows that no driver status was involved in these refusals, unlike a
        // borrow that is tried and then put back.
        expectBorrowRefused(borrower, lender, c.kind, c.borrowerType, "");
    }
}

TEST_F(FrameBufferObjectGLTest, SecondBorrowIsRefusedUntilDetachForgetsTheFirst) {
    FBO textureLender(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, 16, 16, false, false);
    FBO bufferLender(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    FBO borrower(FBO::COLOR_TEXTURE, 16, 16, false, false);
    ASSERT_TRUE(textureLender.init());
    ASSERT_TRUE(bufferLender.init());
    ASSERT_TRUE(borrower.init());

    ASSERT_TRUE(borrower.attachSharedRenderBuffer(textureLender, 0, FBO::SHARED_DEPTH_TEXTURE));
    // One borrow at a time: a second is refused whether it names another lender or repeats the
    // first, and the attachment stays with the first lender.
    EXPECT_FALSE(borrower.attachSharedRenderBuffer(bufferLender, 0, FBO::SHARED_DEPTH_RB));
    EXPECT_FALSE(borrower.attachSharedRenderBuffer(textureLender, 0, FBO::SHARED_DEPTH_TEXTURE));
    EXPECT_EQ(borrower.getType(), FBO::COLOR_TEXTURE | FBO::SHARED_DEPTH_TEXTURE);
    EXPECT_EQ(objectsOf(borrower).depth, objectsOf(textureLender).depth);

    // A detach only changes the type. The kind must be one of the sharing kinds, but it need not
    // be the one in use: the render buffer kind below ends a texture borrow.
    borrower.detachSharedRenderBuffer(0);
    EXPECT_EQ(borrower.getType(), FBO::COLOR_TEXTURE | FBO::SHARED_DEPTH_TEXTURE) << "0 is no sharing kind";
    borrower.detachSharedRenderBuffer(FBO::SHARED_DEPTH_RB);
    EXPECT_EQ(borrower.getType(), FBO::COLOR_TEXTURE) << "the bit the type holds is cleared, whatever the kind";
    EXPECT_EQ(objectsOf(borrower).depth, objectsOf(textureLender).depth) << "detach makes no GL call";

    // The old lender's texture is still at the depth point here. The borrow is accepted because
    // the type no longer has a sharing bit, and it replaces that attachment.
    ASSERT_TRUE(borrower.attachSharedRenderBuffer(bufferLender, 0, FBO::SHARED_DEPTH_RB));
    EXPECT_EQ(borrower.getType(), FBO::COLOR_TEXTURE | FBO::SHARED_DEPTH_RB);
    EXPECT_EQ(objectsOf(borrower).depth, objectsOf(bufferLender).depth);
}

TEST_F(FrameBufferObjectGLTest, BorrowPutsBackTheBindingItFound) {
    struct Case {
        const char* name;
        bool borrowerBound;
        bool lenderBound;
    };
    const Case cases[] = {
        {"neither bound", false, false},
        {"lender bound", false, true},
        {"borrower bound", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FBO lender(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
        FBO borrower(FBO::COLOR_TEXTURE, 16, 16, false, false);
        ASSERT_TRUE(lender.init());
        ASSERT_TRUE(borrower.init());
        // Read before anything is enabled, because objectsOf ends by unbinding the target it looks
        // at.
        const GLuint lenderFramebuffer = objectsOf(lender).framebuffer;
        if (c.lenderBound) lender.enable();
        if (c.borrowerBound) borrower.enable();
        const GLuint expected = boundFramebuffer();

        ASSERT_TRUE(borrower.attachSharedRenderBuffer(lender, 0, FBO::SHARED_DEPTH_RB));
        EXPECT_EQ(boundFramebuffer(), expected);
        // Whichever object is bound again is enabled again: its teardown unbinds it.
        borrower.teardown();
        // The borrower's teardown unbinds only its own frame buffer. With the lender bound the
        // binding therefore survives until the lender is torn down; in the other two cases it is
        // already 0.
        EXPECT_EQ(boundFramebuffer(), c.lenderBound ? lenderFramebuffer : 0u);
        lender.teardown();
        EXPECT_EQ(boundFramebuffer(), 0u);
    }
}

TEST_F(FrameBufferObjectGLTest, DefaultTargetReportsTheMissingAttachment) {
    ChannelCapture capture;
    FBO target;
    // Discards the limits line printed by the constructor, leaving only what init reports.
    capture.clear();
    EXPECT_FALSE(target.init());
    EXPECT_EQ(capture.text(), "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT\n");
    const TargetObjects objects = objectsOf(target);
    EXPECT_NE(objects.framebuffer, 0u) << "the frame buffer is made all the same";
    target.teardown();
    EXPECT_EQ(existing(objects), kNone);
}

TEST_F(FrameBufferObjectGLTest, EveryConstructorPrintsTheLimitsOnce) {
    const std::string line = limitsLine();
    // Zero is what is printed when the limit could not be queried, and the comparisons below would
    // then prove little.
    EXPECT_NE(line, "GL_MAX_RENDERBUFFER_SIZE_EXT = 0\n");
    struct Case {
        const char* name;
        std::function<void()> construct;
    };
    // Each row runs one form of the constructor inside its own capture, so a line printed twice or
    // left out shows up under that row's name.
    const Case cases[] = {
        {"default", [] { FBO target; }},
        {"multisample request", [] { FBO target(true); }},
        {"no multisample request", [] { FBO target(false); }},
        {"type and size", [] { FBO target(FBO::COLOR_TEXTURE, 8, 8, false, false); }},
        {"type, size and multisample", [] { FBO target(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 8, 8, true, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelCapture capture;
        c.construct();
        EXPECT_EQ(capture.text(), line);
    }
    // Constructed before the capture so that its own line is not taken for one printed by a copy.
    FBO original;
    ChannelCapture capture;
    FBO copy(original);
    copy = original;
    EXPECT_EQ(capture.text(), "") << "copies query nothing";
}

TEST_F(FrameBufferObjectGLTest, RefusedTypeBitsCreateNothing) {
    for (int bit : {0x0001, 0x0020}) {
        SCOPED_TRACE(bit);
        ChannelCapture capture;
        FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_RB | bit, 16, 16, false, false);
        // The constructor may print its limits, but from here on no text is expected: refused bits
        // give false without a status name, unlike a bad size.
        capture.clear();
        EXPECT_FALSE(target.init());
        EXPECT_EQ(objectsOf(target).framebuffer, 0u) << "no frame buffer: enable binds 0";
        EXPECT_FALSE(target.resize(32, 32));
        EXPECT_EQ(objectsOf(target).framebuffer, 0u);
        // With no colour texture made, useTexture binds name 0. A leftover binding from before
        // would show here.
        target.useTexture(FBO::COLOR_TEXTURE);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << "no colour texture";
        EXPECT_EQ(capture.text(), "");
    }
}

// Sizes the driver cannot take are refused before any GL call (Mesa aborts
// the process on 2^25 and above), with the status the driver would give.
TEST_F(FrameBufferObjectGLTest, BadSizeFailsWithTheDriversStatusAndMakesNothing) {
    // The limit differs between drivers, so the rows just above it are computed when the test
    // runs. The fixed extremes stay bad whatever the limit is.
    const int maxSize = integer(GL_MAX_RENDERBUFFER_SIZE_EXT);
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"zero", 0, 0},
        {"zero width", 0, 16},
        {"negative width", -4, 16},
        {"negative height", 16, -4},
        {"wider than the maximum", maxSize + 1, 16},
        {"taller than the maximum", 16, maxSize + 1},
        {"2^25 wide", 1 << 25, 16},
        {"INT_MAX tall", 16, INT_MAX},
        {"INT_MIN by INT_MAX", INT_MIN, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a valid, built target, so that the test can see the old objects being
        // released although the new size is refused.
        FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
        ASSERT_TRUE(target.init());
        const TargetObjects good = objectsOf(target);
        ChannelCapture capture;

        EXPECT_FALSE(target.resize(c.width, c.height));
        EXPECT_EQ(capture.text(), "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n");
        // An empty list shows that the size was turned down without GL being asked: GL would have
        // recorded an error for a negative size or one above its limit.
        EXPECT_EQ(takeGLErrors(), std::vector<GLenum>{});
        // The refused size is stored all the same. That is why the plain init below fails in the
        // same way, and why asking for the old 16 x 16 again would count as a change.
        EXPECT_EQ(target.getWidth(), c.width);
        EXPECT_EQ(target.getHeight(), c.height);
        EXPECT_EQ(existing(good), kNone) << "resize released the good objects";
        EXPECT_EQ(objectsOf(target).framebuffer, 0u) << "nothing made";

        capture.clear();
        EXPECT_FALSE(target.init());
        EXPECT_EQ(capture.text(), "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT\n");
        EXPECT_EQ(objectsOf(target).framebuffer, 0u);
        EXPECT_EQ(takeGLErrors(), std::vector<GLenum>{});
    }
}

TEST_F(FrameBufferObjectGLTest, ResizeToTheStoredSizeKeepsEverythingAndAnotherSizeUnbinds) {
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_RB, 0, 0, false, false);
    // The comparison with the stored size comes before the check of the range, so 0 x 0 succeeds
    // here although init would refuse it.
    EXPECT_TRUE(target.resize(0, 0)) << "the stored size: nothing to do";
    EXPECT_EQ(objectsOf(target).framebuffer, 0u);
    ASSERT_TRUE(target.resize(24, 16));
    const TargetObjects first = objectsOf(target);
    // Four labels for three objects: the frame buffer, the colour texture, and the packed render
    // buffer once at the depth point and once at the stencil point.
    ASSERT_EQ(named(first).size(), 4u);

    // Bound on purpose: a rebuild unbinds the target, so a binding that survives the resize shows
    // that nothing was rebuilt, even if the new names had come out the same.
    target.enable();
    EXPECT_TRUE(target.resize(24, 16));
    EXPECT_EQ(boundFramebuffer(), first.framebuffer) << "still bound: no teardown ran";
    EXPECT_EQ(existing(first), named(first));

    // The same two sides exchanged, so the width and height read back below would also reveal a
    // swap of the two.
    EXPECT_TRUE(target.resize(16, 24));
    EXPECT_EQ(boundFramebuffer(), 0u) << "a resize ends unbound";
    EXPECT_EQ(existing(first), kNone);
    const Image<Rgba> image = colourTexels(target);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 24);
}

TEST_F(FrameBufferObjectGLTest, SecondTeardownReleasesNothing) {
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    ASSERT_TRUE(target.init());
    const TargetObjects objects = objectsOf(target);
    ASSERT_EQ(named(objects).size(), 3u);
    target.teardown();
    ASSERT_EQ(existing(objects), kNone);

    // Bring objects back under the same numbers (binding an unused name creates
    // it), as a later owner of those numbers would; a second teardown that still
    // knew them would delete them.
    qv_glBindTexture(GL_TEXTURE_2D, objects.color.name);
    qv_glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, objects.depth.name);
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, objects.framebuffer);
    // Unbound again so that only the names are in play when the second teardown runs.
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    ASSERT_EQ(existing(objects), named(objects));

    target.teardown();
    EXPECT_EQ(existing(objects), named(objects));

    // The target no longer owns these names, so the test has to delete the objects that it made
    // under them.
    const GLuint texture = objects.color.name;
    const GLuint renderbuffer = objects.depth.name;
    qv_glDeleteTextures(1, &texture);
    qv_glDeleteRenderbuffersEXT(1, &renderbuffer);
    qv_glDeleteFramebuffersEXT(1, &objects.framebuffer);
}

TEST_F(FrameBufferObjectGLTest, InitAgainReleasesWhatTheFirstInitMade) {
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE, 16, 16, false, false);
    ASSERT_TRUE(target.init());
    const TargetObjects first = objectsOf(target);
    ASSERT_TRUE(target.init());
    const TargetObjects second = objectsOf(target);
    // This also requires the second init to use new numbers. A reused number would make the old
    // label count as existing.
    EXPECT_EQ(existing(first), kNone);
    EXPECT_EQ(existing(second), named(second));
}

// Copies name the same GL objects; the last owner releases them.
TEST_F(FrameBufferObjectGLTest, CopiesKeepTheirGLObjectsUntilTheLastCopyGoes) {
    // Held by pointer so that the test can end the original's life while a copy is still alive.
    auto original = std::make_unique<FBO>(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    ASSERT_TRUE(original->init());
    const TargetObjects objects = objectsOf(*original);
    ASSERT_EQ(named(objects).size(), 3u);
    {
        FBO copy(*original);
        FBO assigned;
        // Covers assignment as well as construction: both must share the objects, and the end of
        // this block must not release them.
        assigned = *original;
        EXPECT_EQ(objectsOf(copy).framebuffer, objects.framebuffer);
        EXPECT_EQ(objectsOf(assigned).color, objects.color);
    }
    EXPECT_EQ(existing(objects), named(objects)) << "the copies are gone, the original still names them";

    auto copy = std::make_unique<FBO>(*original);
    original.reset();
    EXPECT_EQ(existing(objects), named(objects)) << "the original is gone, a copy still names them";
    copy->teardown();
    EXPECT_EQ(existing(objects), kNone) << "the last owner released them";
    // The objects are already released, so a repeated teardown and the destructor that follows
    // have nothing left to do.
    copy->teardown();
    copy.reset();
}

TEST_F(FrameBufferObjectGLTest, ACopyThatResizesLeavesTheOthersObjectsAlone) {
    FBO original(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 0, 0, false, false);
    ASSERT_TRUE(original.resize(16, 16));
    const TargetObjects originals = objectsOf(original);
    FBO copy(original);
    // A resize normally releases the old objects first. Here the original still shares them, so
    // the copy may only give up its share and make a set of its own.
    ASSERT_TRUE(copy.resize(32, 32));
    const TargetObjects copys = objectsOf(copy);
    EXPECT_NE(copys.framebuffer, originals.framebuffer);
    EXPECT_EQ(existing(originals), named(originals));
    original.teardown();
    // After the resize the original is the sole owner of the first set, so its teardown really
    // deletes that set and leaves the copy's alone.
    EXPECT_EQ(existing(originals), kNone);
    EXPECT_EQ(existing(copys), named(copys));
}

TEST_F(FrameBufferObjectGLTest, AssignmentReleasesWhatOnlyTheTargetHeld) {
    FBO source(FBO::COLOR_TEXTURE, 16, 16, false, false);
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 8, 8, false, false);
    ASSERT_TRUE(source.init());
    ASSERT_TRUE(target.init());
    const TargetObjects sources = objectsOf(source);
    const TargetObjects targets = objectsOf(target);

    // The old objects of the target have no other owner and go at once. Size and type are taken
    // over together with the shared names, so a later resize compares against the source's 16 x
    // 16.
    target = source;
    EXPECT_EQ(existing(targets), kNone);
    EXPECT_EQ(existing(sources), named(sources));
    EXPECT_EQ(target.getWidth(), 16);
    EXPECT_EQ(target.getType(), FBO::COLOR_TEXTURE);
    EXPECT_EQ(objectsOf(target).framebuffer, sources.framebuffer);

    FBO third(source);
    // If the old set were released before the new one was shared, this could delete objects that
    // are also the new ones; the three targets name a single set.
    target = third;  // the same objects already: nothing is released
    EXPECT_EQ(existing(sources), named(sources));
}

TEST_F(FrameBufferObjectGLTest, ACopyTakenBeforeInitOwnsNothingMadeLater) {
    FBO original(FBO::COLOR_TEXTURE, 16, 16, false, false);
    // Taken while there are no GL objects. Ownership is shared from the moment of copying, so what
    // the original makes later belongs to the original alone.
    FBO early(original);
    ASSERT_TRUE(original.init());
    const TargetObjects objects = objectsOf(original);
    EXPECT_EQ(objectsOf(early).framebuffer, 0u);
    original.teardown();
    EXPECT_EQ(existing(objects), kNone) << "the early copy never named them, so the original was their only owner";
}

// Only the last copy unbinds: one going away must not send the original's
// drawing to the window.
TEST_F(FrameBufferObjectGLTest, ACopyGoingAwayLeavesTheEnabledOriginalBound) {
    FBO original(FBO::COLOR_TEXTURE, 16, 16, false, false);
    ASSERT_TRUE(original.init());
    const TargetObjects objects = objectsOf(original);
    original.enable();
    {
        FBO copy(original);
        FBO assigned;
        assigned = original;
        // An explicit teardown and, at the end of the block, two destructors: neither way of
        // letting go may unbind while the original still names the frame buffer.
        assigned.teardown();
    }
    EXPECT_EQ(boundFramebuffer(), objects.framebuffer);
    original.resetViewport();
    // The binding number alone is not the point; the clear must land in the original's texture,
    // and the read below confirms it.
    clearTo(kGreen);
    original.disable();
    expectTexels(colourTexels(original), [](int, int) -> std::optional<Rgba> { return kGreen; });

    // Now the roles change: the original gives up its share while bound, the binding stays for the
    // remaining copy, and the destruction of that copy both unbinds and deletes.
    auto last = std::make_unique<FBO>(original);
    last->enable();
    original.teardown();
    EXPECT_EQ(boundFramebuffer(), objects.framebuffer) << "the copy still names it";
    last.reset();
    EXPECT_EQ(boundFramebuffer(), 0u) << "the last owner unbinds";
    EXPECT_EQ(existing(objects), kNone);
}

// Names are numbers per context: deleting them with another context current
// would delete that context's objects. They are left (and reported) instead.
TEST_F(FrameBufferObjectGLTest, GoingAwayUnderAnotherContextLeavesBothContextsObjects) {
    auto target = std::make_unique<FBO>(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    ASSERT_TRUE(target->init());
    const TargetObjects objects = objectsOf(*target);
    ASSERT_EQ(named(objects).size(), 3u);
    // Left bound in the first context, so that going away under the second could wrongly unbind
    // there too.
    target->enable();
    {
        HeadlessContext other(contextOptions());
        ASSERT_TRUE(other.valid()) << other.error();
        // Binding an unused name makes an object of that number here too.
        qv_glBindTexture(GL_TEXTURE_2D, objects.color.name);
        qv_glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, objects.depth.name);
        qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, objects.framebuffer);
        // Confirms that objects with the same three numbers now exist in this context. Without
        // them a wrong delete would go unnoticed.
        ASSERT_EQ(existing(objects), named(objects));
        ChannelCapture capture;

        // The last owner goes while the other context is current. The three names in the report
        // are the colour texture, the depth render buffer and the frame buffer.
        target.reset();
        EXPECT_EQ(existing(objects), named(objects)) << "this context's objects of the same numbers";
        EXPECT_EQ(boundFramebuffer(), objects.framebuffer) << "this context's binding";
        EXPECT_EQ(capture.text(), "GL objects abandoned: 3 names of another context left undeleted\n");
        qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    // Back to the context that owns the objects, where the same labels now refer to the target's
    // originals. As no target names them any more, the test unbinds and deletes them itself.
    ASSERT_TRUE(context().makeCurrent());
    EXPECT_EQ(existing(objects), named(objects)) << "abandoned, not deleted";
    const GLuint texture = objects.color.name;
    const GLuint renderbuffer = objects.depth.name;
    qv_glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    qv_glDeleteTextures(1, &texture);
    qv_glDeleteRenderbuffersEXT(1, &renderbuffer);
    qv_glDeleteFramebuffersEXT(1, &objects.framebuffer);
}

// Mesa's default context: every texture attachment is a multisample texture.
using FrameBufferObjectTextureMultisampleGLTest = ModeGLTest<Mode::kTextures>;

// Averages the samples into a single-sample target, as a later pass would.
void resolveInto(FBO& multisampled, FBO& single, int width, int height) {
    // The frame buffer names are learned by enabling each target in turn. Both are disabled again
    // before the blit bindings are set, since enable and disable would change them.
    multisampled.enable();
    const GLuint source = boundFramebuffer();
    multisampled.disable();
    single.enable();
    const GLuint destination = boundFramebuffer();
    single.disable();
    qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, source);
    qv_glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, destination);
    // GL averages the samples when the source is multisampled and the destination is not. The two
    // rectangles must then have the same size, so the blit cannot scale.
    qv_glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    qv_glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
    qv_glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
}

TEST_F(FrameBufferObjectTextureMultisampleGLTest, RenderingReachesMultisampleTexturesOfTheClampedCount) {
    constexpr int kSize = 32;
    // Eight samples are asked for, but the driver's maximum limits the count. With a maximum of 4,
    // each query below must give 4.
    const int expectedSamples = std::min(8, integer(GL_MAX_SAMPLES_EXT));
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE | FBO::SAMPLES_8, kSize, kSize, false, true);
    EXPECT_EQ(target.getTextureTarget(), static_cast<unsigned>(GL_TEXTURE_2D_MULTISAMPLE));
    ASSERT_TRUE(target.init());

    for (int which : {int(FBO::COLOR_TEXTURE), int(FBO::DEPTH_TEXTURE)}) {
        SCOPED_TRACE(which);
        target.useTexture(which);
        EXPECT_NE(integer(GL_TEXTURE_BINDING_2D_MULTISAMPLE), 0);
        EXPECT_EQ(boundMultisampleTextureSamples(), expectedSamples);
    }

    target.enable();
    target.resetViewport();
    EXPECT_EQ(integer(GL_SAMPLES), expectedSamples);
    clearTo(kBlack);
    fillLowerRightTriangle(0.0f);
    target.disable();

    FBO single(FBO::COLOR_TEXTURE, kSize, kSize, false, false);
    ASSERT_TRUE(single.init());
    resolveInto(target, single, kSize, kSize);
    const Image<Rgba> image = colourTexels(single);
    ASSERT_EQ(image.width, kSize);
    expectSolidAwayFromTheDiagonal(image);
    // The edge crosses the 32 texels of the diagonal. Requiring half of them to be blended leaves
    // room for different sample positions, while a single-sample edge would give none.
    EXPECT_GE(blendedTexels(image), kSize / 2) << "the edge is antialiased";
    EXPECT_EQ(target.getSamples(), expectedSamples) << "the count GL gave";
    target.enable();
    EXPECT_EQ(boundFramebuffer(), target.getFramebuffer());
    target.disable();
    target.teardown();
    // After teardown the count and the frame buffer name go back to 0, so neither refers to
    // objects that are gone.
    EXPECT_EQ(target.getSamples(), 0);
    EXPECT_EQ(target.getFramebuffer(), 0u);
}

TEST_F(FrameBufferObjectTextureMultisampleGLTest, SetTypeWithoutSampleBitsKeepsTheCount) {
    FBO target(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    // The new type has no sample bits, so the count can only come from the constructor's
    // SAMPLES_4. The storage is made by the resize that follows, which is where a lost count would
    // show.
    target.setType(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE);
    ASSERT_TRUE(target.resize(16, 16));
    target.useTexture(FBO::DEPTH_TEXTURE);
    EXPECT_EQ(boundMultisampleTextureSamples(), std::min(4, integer(GL_MAX_SAMPLES_EXT)));
}

TEST_F(FrameBufferObjectTextureMultisampleGLTest, SingleSampleRenderBuffersMakeItIncomplete) {
    ChannelCapture capture;
    // The colour texture has samples and the depth render buffer has none. GL requires one sample
    // count for all attachments, so the driver reports the frame buffer as incomplete.
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_RB | FBO::SAMPLES_4, 16, 16, false, true);
    capture.clear();
    EXPECT_FALSE(target.init());
    EXPECT_EQ(capture.text(), "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n");
}

TEST_F(FrameBufferObjectTextureMultisampleGLTest, FailedBorrowGivesTheTargetItsOwnDepthBack) {
    // The sample counts disagree: the borrower has several, the lender one. The borrow is tried,
    // rejected by the driver and undone, so the packed texture must return to the depth point.
    FBO borrower(FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE | FBO::SAMPLES_4, 16, 16, false, true);
    FBO lender(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    ASSERT_TRUE(borrower.init());
    ASSERT_TRUE(lender.init());
    SCOPED_TRACE("a single-sample lender");
    expectBorrowRefused(borrower, lender, FBO::SHARED_DEPTH_RB,
                        FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE | FBO::SAMPLES_4,
                        "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n");
}

// After a detach the depth point still holds the lent texture; once its lender
// is gone GL no longer knows its name, so it cannot be put back.
TEST_F(FrameBufferObjectTextureMultisampleGLTest, FailedBorrowAfterTheEarlierLenderWentEmptiesTheDepthPoint) {
    FBO borrower(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 16, 16, false, true);
    ASSERT_TRUE(borrower.init());
    {
        FBO gone(FBO::COLOR_TEXTURE | FBO::DEPTH_TEXTURE | FBO::SAMPLES_4, 16, 16, false, true);
        ASSERT_TRUE(gone.init());
        ASSERT_TRUE(borrower.attachSharedRenderBuffer(gone, 0, FBO::SHARED_DEPTH_TEXTURE));
        // Forgets the borrow in the type only. The texture stays attached until the lender is
        // destroyed at the end of this block.
        borrower.detachSharedRenderBuffer(FBO::SHARED_DEPTH_TEXTURE);
    }
    // Deleting a texture detaches it only from the frame buffer bound at that moment. The
    // borrower's was not bound, so its depth point still shows the dead name, and the two
    // assertions make sure of that starting state.
    const Attachment stale = objectsOf(borrower).depth;
    ASSERT_EQ(stale.type, GL_TEXTURE);
    ASSERT_FALSE(attachmentExists(stale));

    FBO singleSample(FBO::COLOR_TEXTURE | FBO::DEPTH_RB, 16, 16, false, false);
    ASSERT_TRUE(singleSample.init());
    ChannelCapture capture;
    EXPECT_FALSE(borrower.attachSharedRenderBuffer(singleSample, 0, FBO::SHARED_DEPTH_RB));
    EXPECT_EQ(capture.text(), "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE\n");
    EXPECT_EQ(takeGLErrors(), std::vector<GLenum>{}) << "no failed attempt to attach the deleted texture";
    EXPECT_EQ(borrower.getType(), FBO::COLOR_TEXTURE | FBO::SAMPLES_4);
    // The earlier attachment cannot be restored, so the point is left empty. With only its colour
    // texture the borrower is complete again, which the status check below confirms.
    EXPECT_EQ(objectsOf(borrower).depth, Attachment{});
    borrower.enable();
    EXPECT_EQ(qv_glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT))
        << "the single-sample buffer does not stay attached";
    borrower.disable();
}

// GL 3.0 without multisample textures: multisample render buffers, resolved by blits.
using FrameBufferObjectRenderbufferMultisampleGLTest = ModeGLTest<Mode::kRenderbuffers>;

TEST_F(FrameBufferObjectRenderbufferMultisampleGLTest, DisableResolvesColourAndDepthIntoTheTextures) {
    struct Case {
        const char* name;
        int depthBit;
    };
    const Case cases[] = {
        {"depth texture", FBO::DEPTH_TEXTURE},
        {"depth-stencil texture", FBO::DEPTH_STENCIL_TEXTURE},
    };
    constexpr int kSize = 32;
    const int expectedSamples = std::min(8, integer(GL_MAX_SAMPLES_EXT));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The multisample side is built by resize and not by init alone, so the target starts at 0
        // x 0 and is then given its real size.
        FBO target(FBO::COLOR_TEXTURE | c.depthBit | FBO::SAMPLES_8, 0, 0, false, true);
        EXPECT_EQ(target.getTextureTarget(), static_cast<unsigned>(GL_TEXTURE_2D));
        ASSERT_TRUE(target.resize(kSize, kSize));

        target.enable();
        target.resetViewport();
        EXPECT_EQ(integer(GL_SAMPLES), expectedSamples) << "rendering goes to the multisample buffers";
        // The count and the frame buffer name reported by the target must be those of the side
        // that is drawn to, although the textures it hands out are single-sample.
        EXPECT_EQ(target.getSamples(), expectedSamples);
        EXPECT_EQ(boundFramebuffer(), target.getFramebuffer()) << "the multisample frame buffer is the one named";
        qv_glEnable(GL_DEPTH_TEST);
        clearColourAndDepthTo(kBlack);
        fillLowerRightTriangle(0.0f);  // window depth 0.5
        qv_glDisable(GL_DEPTH_TEST);
        // Disabling does the resolve; until then the drawing exists only in the multisample
        // buffers.
        target.disable();
        EXPECT_EQ(boundFramebuffer(), 0u);
        // A resolve binds the read side separately, so it is checked as well as the draw binding.
        EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING_EXT), 0);

        const Image<Rgba> image = colourTexels(target);
        ASSERT_EQ(image.width, kSize);
        expectSolidAwayFromTheDiagonal(image);
        EXPECT_GE(blendedTexels(image), kSize / 2) << "the resolve averaged the samples along the edge";

        const Image<float> depth = depthTexels(target, c.depthBit);
        ASSERT_EQ(depth.width, kSize);
        // Texel (30, 1) lies well inside the triangle drawn at z 0, which is window depth 0.5.
        // Texel (1, 30) lies in the uncovered corner and keeps the cleared 1.0.
        EXPECT_NEAR(depth.at(kSize - 2, 1), 0.5f, 1e-4f) << "under the triangle";
        EXPECT_NEAR(depth.at(1, kSize - 2), 1.0f, 1e-4f) << "cleared";
    }
}

TEST_F(FrameBufferObjectRenderbufferMultisampleGLTest, ResolveOfTheDepthStencilTextureLeavesItsStencilAlone) {
    constexpr int kSize = 16;
    FBO target(FBO::COLOR_TEXTURE | FBO::DEPTH_STENCIL_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    ASSERT_TRUE(target.resize(kSize, kSize));
    // Depth 1.0 and stencil 0x5A in the single-sample texture, packed 24 + 8 bits.
    std::vector<GLuint> texels(kSize * kSize, 0xFFFFFF00u | 0x5Au);
    target.useTexture(FBO::DEPTH_STENCIL_TEXTURE);
    // Written straight into the single-sample texture. The values used on the multisample side
    // below differ in both parts, so the result shows which part the resolve copied.
    qv_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_DEPTH_STENCIL_EXT, GL_UNSIGNED_INT_24_8_EXT,
                       texels.data());

    target.enable();
    qv_glClearDepth(0.25);
    qv_glClearStencil(0x33);
    qv_glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Puts GL's default clear values back, so that later clears do not inherit 0.25 and 0x33.
    qv_glClearDepth(1.0);
    qv_glClearStencil(0);
    target.disable();

    target.useTexture(FBO::DEPTH_STENCIL_TEXTURE);
    // Zeroed so that a read which fails cannot pass on the values uploaded earlier.
    std::fill(texels.begin(), texels.end(), 0u);
    qv_glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL_EXT, GL_UNSIGNED_INT_24_8_EXT, texels.data());
    int wrong = 0;
    for (GLuint texel : texels) {
        // The upper 24 bits are the depth as a fraction of 0xFFFFFF and the low 8 the stencil. A
        // right texel is near 0.25 with 0x5A; 0x33 would mean that the stencil was copied too.
        const double depth = (texel >> 8) / double(0xFFFFFF);
        const GLuint stencil = texel & 0xFFu;
        if ((std::abs(depth - 0.25) > 1e-4 || stencil != 0x5Au) && wrong++ < 3)
            ADD_FAILURE() << "depth " << depth << ", stencil 0x" << std::hex << stencil;
    }
    EXPECT_EQ(wrong, 0) << "depth resolved, stencil as it was";
}

// The resolve blits copy the whole target whatever scissor box or rasterizer
// discard the caller has on, and put both back.
TEST_F(FrameBufferObjectRenderbufferMultisampleGLTest, ResolveIgnoresTheCallersScissorAndDiscard) {
    constexpr int kSize = 16;
    struct Case {
        const char* name;
        bool scissor;
        bool discard;
        Rgba colour;
    };
    const Case cases[] = {
        {"scissor box", true, false, kRed},
        {"rasterizer discard", false, true, kGreen},
        {"both", true, true, kBlue},
    };
    // One target serves all cases, so each case has a colour of its own. A resolve that was cut
    // off would leave the colour of the case before.
    FBO target(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    ASSERT_TRUE(target.resize(kSize, kSize));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.enable();
        target.resetViewport();
        // Cleared before the caller's state is switched on, because scissor and rasterizer discard
        // also limit glClear. What remains to be tested is the resolve alone.
        clearTo(c.colour);
        qv_glScissor(2, 3, 4, 5);
        if (c.scissor) qv_glEnable(GL_SCISSOR_TEST);
        if (c.discard) qv_glEnable(GL_RASTERIZER_DISCARD);
        target.disable();

        EXPECT_EQ(qv_glIsEnabled(GL_SCISSOR_TEST), c.scissor ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(qv_glIsEnabled(GL_RASTERIZER_DISCARD), c.discard ? GL_TRUE : GL_FALSE);
        GLint box[4] = {};
        // The box is read back as well as the switches: a resolve that widened the box instead of
        // disabling the test would be caught here.
        qv_glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{2, 3, 4, 5}));
        qv_glDisable(GL_SCISSOR_TEST);
        qv_glDisable(GL_RASTERIZER_DISCARD);
        expectTexels(colourTexels(target), [&](int, int) -> std::optional<Rgba> { return c.colour; });
    }
}

TEST_F(FrameBufferObjectRenderbufferMultisampleGLTest, RenderBufferTypeFailsOnlyTheMultisampleSide) {
    for (int bit : {int(FBO::DEPTH_RB), int(FBO::STENCIL_RB), int(FBO::DEPTH_STENCIL_RB)}) {
        SCOPED_TRACE(bit);
        const int type = FBO::COLOR_TEXTURE | bit | FBO::SAMPLES_4;
        // Only init is called on this one, so no multisample side is asked for and the render
        // buffer type is accepted.
        FBO plain(type, 16, 16, false, true);
        EXPECT_TRUE(plain.init()) << "the single-sample side alone is complete";

        ChannelCapture capture;
        FBO target(type, 0, 0, false, true);
        capture.clear();
        // The resize rebuilds the single-sample side and then refuses the multisample side, so it
        // returns false although a complete frame buffer remains usable.
        EXPECT_FALSE(target.resize(16, 16));
        EXPECT_EQ(capture.text(), "") << "refused before anything is made";
        target.enable();
        EXPECT_NE(boundFramebuffer(), 0u) << "init's frame buffer stays";
        EXPECT_EQ(qv_glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT),
                  static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT));
        EXPECT_EQ(integer(GL_SAMPLE_BUFFERS), 0) << "no multisample side";
        target.disable();
    }
}

// A context with neither multisample mode.
using FrameBufferObjectNoMultisampleGLTest = ModeGLTest<Mode::kNone>;

TEST_F(FrameBufferObjectNoMultisampleGLTest, MultisampleRequestGivesAnOrdinaryTarget) {
    constexpr int kSize = 32;
    FBO target(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    EXPECT_EQ(target.getTextureTarget(), static_cast<unsigned>(GL_TEXTURE_2D));
    // With neither multisample mode in the context, the request for samples is dropped and the
    // resize still succeeds, unlike a type whose bits are refused.
    ASSERT_TRUE(target.resize(kSize, kSize));
    target.enable();
    target.resetViewport();
    EXPECT_EQ(integer(GL_SAMPLE_BUFFERS), 0);
    clearTo(kBlack);
    fillLowerRightTriangle(0.0f);
    target.disable();
    const Image<Rgba> image = colourTexels(target);
    expectSolidAwayFromTheDiagonal(image);
    // No texel may be blended, which confirms by pixels what GL_SAMPLE_BUFFERS says above.
    EXPECT_EQ(blendedTexels(image), 0);
    EXPECT_EQ(target.getSamples(), 0);
}

// GL_MAX_SAMPLES_EXT is unknown here: asking for it would leave
// GL_INVALID_ENUM for the application's next glGetError.
TEST_F(FrameBufferObjectNoMultisampleGLTest, SampleBitsLeaveNoGLErrorBehind) {
    FBO target(FBO::COLOR_TEXTURE | FBO::SAMPLES_4, 0, 0, false, true);
    // glGetError also clears the flag it returns, so each check below covers only the step just
    // before it.
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "constructor";
    target.setType(FBO::COLOR_TEXTURE | FBO::SAMPLES_8);
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "setType";
    FBO plain;
    plain.setType(FBO::COLOR_TEXTURE);
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "setType of a single-sample target";
    ASSERT_TRUE(target.resize(8, 8));
}

}  // namespace
}  // namespace qvGL::test

// DrawBackingStore on real Mesa: what a grab saves comes back pixel for pixel,
// partial grabs refresh exactly their rectangle, and the GL state around every
// operation is put back. Runs on an EGL pbuffer (GL_BACK) and on a
// double-buffered GLX window, once for GL_BACK and once for GL_FRONT.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <qvGL/backing/DrawBackingStore.h>
#include <qvGL/gl/entry_points.h>

#include "BackingStoreGLTest.h"
#include "BackingStoreProbe.h"

namespace qvGL::test {
namespace {

using Store = Probe<DrawBackingStore>;

class DrawBackingStoreGLTest : public BackingStoreGLTest {
protected:
    DrawBackingStoreGLTest() : BackingStoreGLTest(128, 128) {}
};

struct TextureSize {
    GLint width;
    GLint height;
    bool operator==(const TextureSize& other) const { return width == other.width && height == other.height; }
};

TextureSize textureSize(GLuint texture) {
    TextureSize size{-1, -1};
    qv_glBindTexture(GL_TEXTURE_2D, texture);
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    qv_glBindTexture(GL_TEXTURE_2D, 0);
    return size;
}

TEST_F(DrawBackingStoreGLTest, ADrawPutsBackExactlyWhatTheGrabSaved) {
    Store saved(buffer(), 100, 80);
    EXPECT_EQ(saved.getBuffer(), buffer());
    paint(pattern);
    saved.regrab();
    EXPECT_TRUE(saved.isGrabbed());

    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 80, pattern, solid(kClear))));

    paint(otherPattern);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 80, pattern, otherPattern))) << "drawn again over another picture";
}

TEST_F(DrawBackingStoreGLTest, AScissorRegrabRefreshesOnlyTheScissorBox) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();

    fill(20, 20, 50, 50, kChanged);
    qv_glEnable(GL_SCISSOR_TEST);
    qv_glScissor(40, 10, 60, 40);
    saved.scissorRegrab();
    EXPECT_TRUE(qv_glIsEnabled(GL_SCISSOR_TEST));
    qv_glDisable(GL_SCISSOR_TEST);

    clearTo(kClear);
    saved.draw();
    // The change meets the box in (40, 20) to (70, 50).
    EXPECT_TRUE(windowIs(inside(40, 20, 30, 30, solid(kChanged), store(100, 100, pattern, solid(kClear)))));
}

TEST_F(DrawBackingStoreGLTest, AScissorBoxReachingPastTheStoreIsPassedOnAndRefused) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();
    paint(otherPattern);
    qv_glScissor(50, 50, 60, 20);
    saved.scissorRegrab();
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_INVALID_VALUE)) << "the box is not clamped";
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear)))) << "nothing was copied";
}

TEST_F(DrawBackingStoreGLTest, ASubAreaRegrabCopiesTheRectangleClampedToTheStore) {
    struct Case {
        const char* name;
        int x, y, width, height;                        // asked for
        int copiedX, copiedY, copiedWidth, copiedHeight;  // what arrives
    };
    const Case cases[] = {
        {"below and left of the origin", -10, -10, 50, 50, 0, 0, 40, 40},
        {"past the far corner", 90, 90, 20, 20, 90, 90, 10, 10},
        {"inside", 30, 40, 20, 10, 30, 40, 20, 10},
        {"no width", 5, 5, 0, 10, 0, 0, 0, 0},
        {"negative height", 5, 5, 10, -3, 0, 0, 0, 0},
        {"wholly right of the store", 120, 10, 5, 5, 0, 0, 0, 0},
        {"wholly left of the store", -30, 10, 20, 10, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store saved(buffer(), 100, 100);
        paint(pattern);
        saved.regrab();
        paint(otherPattern);
        saved.subAreaRegrab(c.x, c.y, c.width, c.height);
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        clearTo(kClear);
        saved.draw();
        EXPECT_TRUE(windowIs(inside(c.copiedX, c.copiedY, c.copiedWidth, c.copiedHeight, otherPattern,
                                    store(100, 100, pattern, solid(kClear)))));
    }
}

TEST_F(DrawBackingStoreGLTest, PartialGrabsBeforeAFullGrabGrabEverything) {
    struct Case {
        const char* name;
        std::function<void(Store&)> grab;
    };
    const Case cases[] = {
        {"scissorRegrab", [](Store& s) { s.scissorRegrab(); }},
        {"subAreaRegrab", [](Store& s) { s.subAreaRegrab(5, 5, 2, 2); }},
        {"subAreaRegrab of nothing", [](Store& s) { s.subAreaRegrab(5, 5, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store saved(buffer(), 100, 100);
        paint(pattern);
        qv_glEnable(GL_SCISSOR_TEST);
        qv_glScissor(5, 5, 2, 2);
        c.grab(saved);
        qv_glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(saved.isGrabbed());
        clearTo(kClear);
        saved.draw();
        EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

        // A change of size makes the next partial grab a full one again.
        saved.resize(90, 70);
        paint(otherPattern);
        qv_glEnable(GL_SCISSOR_TEST);
        c.grab(saved);
        qv_glDisable(GL_SCISSOR_TEST);
        clearTo(kClear);
        saved.draw();
        EXPECT_TRUE(windowIs(store(90, 70, otherPattern, solid(kClear)))) << "after a resize";
    }
}

TEST_F(DrawBackingStoreGLTest, ADisabledStoreGrabsNothingButDrawsAndResizes) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();
    saved.enable(false);
    paint(otherPattern);
    qv_glEnable(GL_SCISSOR_TEST);
    qv_glScissor(0, 0, 100, 100);
    saved.regrab();
    saved.scissorRegrab();
    saved.subAreaRegrab(0, 0, 100, 100);
    qv_glDisable(GL_SCISSOR_TEST);
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    saved.resize(60, 50);
    EXPECT_FALSE(saved.isGrabbed());
    EXPECT_EQ(textureSize(saved.textureName()), (TextureSize{60, 50}));
    saved.regrab();
    EXPECT_FALSE(saved.isGrabbed());

    saved.enable(true);
    paint(otherPattern);
    saved.regrab();
    EXPECT_TRUE(saved.isGrabbed());
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(60, 50, otherPattern, solid(kClear))));
}

TEST_F(DrawBackingStoreGLTest, AResizeToTheSameSizeKeepsTheTextureAndTheGrab) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();
    const GLuint texture = saved.textureName();
    ASSERT_NE(texture, 0u);

    saved.resize(100, 100);
    EXPECT_EQ(saved.textureName(), texture);
    EXPECT_TRUE(saved.isGrabbed());
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    saved.resize(90, 100);
    EXPECT_FALSE(saved.isGrabbed());
    EXPECT_EQ(textureSize(saved.textureName()), (TextureSize{90, 100}));
}

TEST_F(DrawBackingStoreGLTest, AStoreWithoutASizeHasNoTextureAndGrabsNothing) {
    Store unsized(buffer());
    unsized.resize(0, 0);
    Store zero(buffer(), 0, 0);
    for (Store* s : {&unsized, &zero}) {
        EXPECT_EQ(s->textureName(), 0u);
        s->regrab();
        s->subAreaRegrab(0, 0, 10, 10);
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(s->isGrabbed());
    }
    unsized.resize(20, 10);
    EXPECT_EQ(textureSize(unsized.textureName()), (TextureSize{20, 10}));
}

// The operations whose state bracket is checked, each on a store already grabbed.
struct Operation {
    const char* name;
    std::function<void(Store&)> run;
};

const Operation kOperations[] = {
    {"regrab", [](Store& s) { s.regrab(); }},
    {"scissorRegrab", [](Store& s) { s.scissorRegrab(); }},
    {"subAreaRegrab", [](Store& s) { s.subAreaRegrab(-5, 10, 30, 20); }},
    {"draw", [](Store& s) { s.draw(); }},
    {"resize", [](Store& s) { s.resize(s.storeWidth() == 64 ? 63 : 64, 64); }},
    {"capture and restore", [](Store& s) {
         s.captureAndSetGLState();
         s.restoreGLState();
     }},
};

using Matrix = std::array<GLfloat, 16>;

Matrix currentMatrix(GLenum query) {
    Matrix m{};
    qv_glGetFloatv(query, m.data());
    return m;
}

// Exact in single precision, and different for each mode.
Matrix someMatrix(float seed) {
    Matrix m;
    for (int k = 0; k < 16; ++k) m[k] = seed + k * 0.25f;
    return m;
}

TEST_F(DrawBackingStoreGLTest, EveryOperationPutsBackTheStateItChanges) {
    struct State {
        const char* name;
        bool depthTest, scissorTest, blend;
        std::array<GLint, 4> viewport;
        GLint unpackAlignment;
        GLenum matrixMode;
    };
    const State states[] = {
        {"all on", true, true, true, {3, 5, 70, 60}, 8, GL_PROJECTION},
        {"all off", false, false, false, {0, 0, 128, 128}, 1, GL_TEXTURE},
        {"some on", true, false, true, {10, 0, 20, 30}, 2, GL_MODELVIEW},
    };
    const Matrix modelview = someMatrix(1.5f);
    const Matrix projection = someMatrix(-3.0f);
    for (const Operation& op : kOperations) {
        for (const State& before : states) {
            SCOPED_TRACE(std::string(op.name) + ", " + before.name);
            Store saved(buffer(), 64, 64);
            saved.regrab();
            qv_glMatrixMode(GL_PROJECTION);
            qv_glLoadMatrixf(projection.data());
            qv_glMatrixMode(GL_MODELVIEW);
            qv_glLoadMatrixf(modelview.data());

            before.depthTest ? qv_glEnable(GL_DEPTH_TEST) : qv_glDisable(GL_DEPTH_TEST);
            before.scissorTest ? qv_glEnable(GL_SCISSOR_TEST) : qv_glDisable(GL_SCISSOR_TEST);
            before.blend ? qv_glEnable(GL_BLEND) : qv_glDisable(GL_BLEND);
            qv_glScissor(0, 0, 16, 16);
            qv_glViewport(before.viewport[0], before.viewport[1], before.viewport[2], before.viewport[3]);
            qv_glPixelStorei(GL_UNPACK_ALIGNMENT, before.unpackAlignment);
            qv_glMatrixMode(before.matrixMode);
            qv_glDrawBuffer(GL_NONE);

            op.run(saved);

            EXPECT_EQ(qv_glIsEnabled(GL_DEPTH_TEST), before.depthTest);
            EXPECT_EQ(qv_glIsEnabled(GL_SCISSOR_TEST), before.scissorTest);
            EXPECT_EQ(qv_glIsEnabled(GL_BLEND), before.blend);
            std::array<GLint, 4> viewport{};
            qv_glGetIntegerv(GL_VIEWPORT, viewport.data());
            EXPECT_EQ(viewport, before.viewport);
            EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), before.unpackAlignment);
            EXPECT_EQ(integer(GL_MATRIX_MODE), static_cast<GLint>(before.matrixMode));
            EXPECT_EQ(integer(GL_DRAW_BUFFER), static_cast<GLint>(buffer()));
            EXPECT_EQ(integer(GL_READ_BUFFER), static_cast<GLint>(buffer()));
            EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), modelview);
            EXPECT_EQ(currentMatrix(GL_PROJECTION_MATRIX), projection);
            EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));

            qv_glMatrixMode(GL_MODELVIEW);
            qv_glDisable(GL_DEPTH_TEST);
            qv_glDisable(GL_SCISSOR_TEST);
            qv_glDisable(GL_BLEND);
            qv_glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            qv_glViewport(0, 0, windowWidth(), windowHeight());
        }
    }
}

// What one texture unit has: GL_TEXTURE_1D, _2D, _3D on and bound, and the
// environment mode. Read with that unit active; the active unit is put back.
struct UnitState {
    std::array<bool, 3> enabled;
    std::array<GLint, 3> bound;
    GLint envMode;
    bool operator==(const UnitState& other) const {
        return enabled == other.enabled && bound == other.bound && envMode == other.envMode;
    }
};

std::ostream& operator<<(std::ostream& out, const UnitState& s) {
    out << "{on " << s.enabled[0] << s.enabled[1] << s.enabled[2] << ", bound " << s.bound[0] << " " << s.bound[1]
        << " " << s.bound[2] << ", env 0x" << std::hex << s.envMode << std::dec << "}";
    return out;
}

constexpr GLenum kTargets[3] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D};
constexpr GLenum kBindings[3] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D};

UnitState unitState(GLenum unit) {
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    qv_glActiveTexture(unit);
    UnitState s{};
    for (int i = 0; i < 3; ++i) {
        s.enabled[i] = qv_glIsEnabled(kTargets[i]);
        s.bound[i] = integer(kBindings[i]);
    }
    qv_glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
    qv_glActiveTexture(static_cast<GLenum>(active));
    return s;
}

void setUnitState(GLenum unit, const UnitState& s) {
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    qv_glActiveTexture(unit);
    for (int i = 0; i < 3; ++i) {
        qv_glBindTexture(kTargets[i], static_cast<GLuint>(s.bound[i]));
        s.enabled[i] ? qv_glEnable(kTargets[i]) : qv_glDisable(kTargets[i]);
    }
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.envMode);
    qv_glActiveTexture(static_cast<GLenum>(active));
}

class DrawBackingStoreUnitsGLTest : public DrawBackingStoreGLTest {
protected:
    void SetUp() override {
        DrawBackingStoreGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        qv_glScissor(0, 0, 16, 16);  // inside the stores, for scissorRegrab
        qv_glGenTextures(3, textures_.data());
        // Each made a texture of its target by its first binding.
        for (int i = 0; i < 3; ++i) qv_glBindTexture(kTargets[i], textures_[i]);
        for (int i = 0; i < 3; ++i) qv_glBindTexture(kTargets[i], 0);
    }
    void TearDown() override {
        if (textures_[0] != 0) qv_glDeleteTextures(3, textures_.data());
        DrawBackingStoreGLTest::TearDown();
    }
    GLint texture(int i) const { return static_cast<GLint>(textures_[i]); }

private:
    std::array<GLuint, 3> textures_{};
};

TEST_F(DrawBackingStoreUnitsGLTest, AnotherActiveUnitIsActiveAgainWithItsTexturing) {
    // What the first unit had matters not: only the active unit is put back.
    struct Case {
        const char* name;
        UnitState firstUnitBefore;
        UnitState firstUnitAfter;  // with -1 for the store's texture
    };
    const Case cases[] = {
        {"nothing on the first unit", {{false, false, false}, {0, 0, 0}, GL_MODULATE},
         {{false, true, false}, {0, -1, 0}, GL_REPLACE}},
        {"2D on the first unit", {{false, true, false}, {0, texture(1), 0}, GL_DECAL},
         {{false, true, false}, {0, -1, 0}, GL_REPLACE}},
        {"1D and 3D on the first unit", {{true, false, true}, {texture(0), 0, texture(2)}, GL_ADD},
         {{true, true, true}, {texture(0), -1, texture(2)}, GL_REPLACE}},
    };
    for (const Operation& op : kOperations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(op.name) + ", " + c.name);
            Store saved(buffer(), 64, 64);
            saved.regrab();
            const UnitState unit1{{false, true, false}, {0, texture(1), 0}, GL_ADD};
            setUnitState(GL_TEXTURE0, c.firstUnitBefore);
            setUnitState(GL_TEXTURE1, unit1);
            qv_glActiveTexture(GL_TEXTURE1);

            ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "setting up";
            op.run(saved);
            ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the operation";

            EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
            EXPECT_EQ(unitState(GL_TEXTURE1), unit1);
            UnitState expected = c.firstUnitAfter;
            expected.bound[1] = static_cast<GLint>(saved.textureName());
            EXPECT_EQ(unitState(GL_TEXTURE0), expected) << "the store's settings stay on the first unit";
            setUnitState(GL_TEXTURE0, {{false, false, false}, {0, 0, 0}, GL_MODULATE});
            setUnitState(GL_TEXTURE1, {{false, false, false}, {0, 0, 0}, GL_MODULATE});
            qv_glActiveTexture(GL_TEXTURE0);
        }
    }
}

TEST_F(DrawBackingStoreUnitsGLTest, OnTheFirstUnitEnabledTargetsComeBackAndOthersStayOff) {
    struct Case {
        const char* name;
        UnitState before;
        UnitState after;  // with -1 for the store's texture
    };
    const Case cases[] = {
        {"nothing on", {{false, false, false}, {0, texture(1), 0}, GL_MODULATE},
         {{false, false, false}, {0, -1, 0}, GL_REPLACE}},
        {"2D on", {{false, true, false}, {0, texture(1), 0}, GL_DECAL},
         {{false, true, false}, {0, texture(1), 0}, GL_DECAL}},
        {"1D and 3D on", {{true, false, true}, {texture(0), 0, texture(2)}, GL_ADD},
         {{true, false, true}, {texture(0), -1, texture(2)}, GL_ADD}},
    };
    for (const Operation& op : kOperations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(op.name) + ", " + c.name);
            Store saved(buffer(), 64, 64);
            saved.regrab();
            setUnitState(GL_TEXTURE0, c.before);
            qv_glActiveTexture(GL_TEXTURE0);

            op.run(saved);

            UnitState expected = c.after;
            if (expected.bound[1] == -1) expected.bound[1] = static_cast<GLint>(saved.textureName());
            EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
            EXPECT_EQ(unitState(GL_TEXTURE0), expected);
            setUnitState(GL_TEXTURE0, {{false, false, false}, {0, 0, 0}, GL_MODULATE});
        }
    }
}

TEST_F(DrawBackingStoreGLTest, CopiesShareTheTextureUntilTheLastOneGoes) {
    auto original = std::make_unique<Store>(buffer(), 100, 100);
    paint(pattern);
    original->regrab();
    const GLuint texture = original->textureName();
    {
        Store copy(*original);
        EXPECT_EQ(copy.textureName(), texture);
        EXPECT_TRUE(copy.isGrabbed());
    }
    EXPECT_TRUE(qv_glIsTexture(texture)) << "a copy is gone, the original still draws from it";
    clearTo(kClear);
    original->draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    auto copy = std::make_unique<Store>(*original);
    original.reset();
    EXPECT_TRUE(qv_glIsTexture(texture)) << "the original is gone, a copy still draws from it";
    clearTo(kClear);
    copy->draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    copy.reset();
    EXPECT_FALSE(qv_glIsTexture(texture)) << "the last holder deleted it";
}

TEST_F(DrawBackingStoreGLTest, AssignmentReleasesATextureOnlyTheTargetHeld) {
    Store source(buffer(), 100, 100);
    paint(pattern);
    source.regrab();
    Store target(buffer(), 50, 50);
    const GLuint targetTexture = target.textureName();

    target = source;
    EXPECT_FALSE(qv_glIsTexture(targetTexture));
    EXPECT_EQ(target.textureName(), source.textureName());
    EXPECT_EQ(target.storeWidth(), 100);
    clearTo(kClear);
    target.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    Store third(source);
    target = third;  // the same texture already
    target = target;
    EXPECT_TRUE(qv_glIsTexture(source.textureName()));
}

TEST_F(DrawBackingStoreGLTest, AResizedCopyLeavesTheOthersTextureAlone) {
    Store original(buffer(), 100, 100);
    paint(pattern);
    original.regrab();
    Store copy(original);
    copy.resize(50, 50);
    EXPECT_NE(copy.textureName(), original.textureName());
    EXPECT_TRUE(qv_glIsTexture(original.textureName()));
    EXPECT_EQ(textureSize(original.textureName()), (TextureSize{100, 100}));
    clearTo(kClear);
    original.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));
}

}  // namespace
}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// DrawBackingStore on real Mesa: what a grab saves comes back pixel for pixel,
// partial grabs refresh exactly their rectangle, and the GL state around every
// operation is put back. Runs on an EGL pbuffer (GL_BACK) and on a
// double-buffered GLX window, once for GL_BACK and once for GL_FRONT.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <qvGL/backing/BasicBackingStore.h>

#include <qvGL/backing/DrawBackingStore.h>
#include <qvGL/gl/entry_points.h>

#include "BackingStoreGLTest.h"
#include "BackingStoreProbe.h"
#include "ChannelCapture.h"
#include <qvGL/headless/HeadlessContext.h>

namespace qvGL::test {
namespace {

using Store = Probe<DrawBackingStore>;

// The window is larger than any store drawn in these tests, at most 100 x 100 against 128 x 128.
// The margin around the store shows whether a draw touches pixels outside it.
class DrawBackingStoreGLTest : public BackingStoreGLTest {
protected:
    DrawBackingStoreGLTest() : BackingStoreGLTest(128, 128) {}
};

// Width and height are compared together, so that a test can state the expected size in one line.
struct TextureSize {
    GLint width;
    GLint height;
    bool operator==(const TextureSize& other) const { return width == other.width && height == other.height; }
};

// Asks GL for the size of level 0 instead of trusting what the store says of itself. It leaves 0
// bound to GL_TEXTURE_2D on the active unit, so a caller that needs its own binding must bind
// again.
TextureSize textureSize(GLuint texture) {
    // The start value -1 is no size a texture can have, so a query that writes nothing cannot pass
    // for a match.
    TextureSize size{-1, -1};
    qv_glBindTexture(GL_TEXTURE_2D, texture);
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.width);
    qv_glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.height);
    qv_glBindTexture(GL_TEXTURE_2D, 0);
    return size;
}

// Paints, grabs, destroys the picture and draws. The sides differ, 100 and 80, so that a mix-up of
// width and height would show.
TEST_F(DrawBackingStoreGLTest, ADrawPutsBackExactlyWhatTheGrabSaved) {
    Store saved(buffer(), 100, 80);
    EXPECT_EQ(saved.getBuffer(), buffer());
    paint(pattern);
    saved.regrab();
    EXPECT_TRUE(saved.isGrabbed());

    // The window is overwritten completely, so whatever pattern is seen afterwards came from the
    // texture.
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 80, pattern, solid(kClear))));

    // A draw does not use up the saved picture, and it replaces whatever is beneath it instead of
    // blending with it.
    paint(otherPattern);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 80, pattern, otherPattern))) << "drawn again over another picture";
}

// Only part of the changed area lies in the scissor box, and only part of the box was changed, so
// both a grab that is too large and one that is too small would be seen.
TEST_F(DrawBackingStoreGLTest, AScissorRegrabRefreshesOnlyTheScissorBox) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();

    // The change covers 20 to 70 on both axes. The box set below covers 40 to 100 across and 10 to
    // 50 up.
    fill(20, 20, 50, 50, kChanged);
    qv_glEnable(GL_SCISSOR_TEST);
    qv_glScissor(40, 10, 60, 40);
    saved.scissorRegrab();
    // The grab turns the scissor test off for its own work, so it must be found on again.
    EXPECT_TRUE(qv_glIsEnabled(GL_SCISSOR_TEST));
    // Clears and draws obey the scissor test, so it has to be off before the window is wiped and
    // the whole store is drawn.
    qv_glDisable(GL_SCISSOR_TEST);

    clearTo(kClear);
    saved.draw();
    // The change meets the box in (40, 20) to (70, 50).
    EXPECT_TRUE(windowIs(inside(40, 20, 30, 30, solid(kChanged), store(100, 100, pattern, solid(kClear)))));
}

// scissorRegrab hands the box to GL as it is, unlike subAreaRegrab, which clamps. The scissor test
// is not enabled in this test: the box alone decides what is copied.
TEST_F(DrawBackingStoreGLTest, AScissorBoxReachingPastTheStoreIsPassedOnAndRefused) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();
    paint(otherPattern);
    // The box runs from 50 to 110 across, while the texture ends at 100. GL refuses such a copy as
    // a whole, so the part that would fit is not copied either.
    qv_glScissor(50, 50, 60, 20);
    saved.scissorRegrab();
    // Reading the error also clears it, so it does not reach a later check.
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_INVALID_VALUE)) << "the box is not clamped";
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear)))) << "nothing was copied";
}

// The window is repainted between the full grab and the partial one. In the result, otherPattern
// marks what the partial grab copied and pattern marks what it left alone.
TEST_F(DrawBackingStoreGLTest, ASubAreaRegrabCopiesTheRectangleClampedToTheStore) {
    struct Case {
        const char* name;
        int x, y, width, height;                        // asked for
        int copiedX, copiedY, copiedWidth, copiedHeight;  // what arrives
    };
    // A width of 50 starting at -10 ends at 40, so 40 columns arrive at 0. One of 20 starting at
    // 90 is cut at 100, so 10 arrive. Four zeros stand for a rectangle of which nothing arrives.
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
        // The clamping must happen before GL sees the rectangle, since a negative offset or one
        // beyond the texture would be an error there.
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        clearTo(kClear);
        saved.draw();
        // With a copied size of 0 x 0 the inner rectangle is empty, and the first picture is
        // expected over the whole store.
        EXPECT_TRUE(windowIs(inside(c.copiedX, c.copiedY, c.copiedWidth, c.copiedHeight, otherPattern,
                                    store(100, 100, pattern, solid(kClear)))));
    }
}

// A partial grab can refresh a picture but not start one. Taken literally, a first grab of 2 x 2
// would leave the rest of the texture undefined.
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
        // The box has just four pixels, so a scissorRegrab that kept to it would be easy to tell
        // from a full grab.
        qv_glScissor(5, 5, 2, 2);
        c.grab(saved);
        qv_glDisable(GL_SCISSOR_TEST);
        EXPECT_TRUE(saved.isGrabbed());
        clearTo(kClear);
        saved.draw();
        EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

        // A change of size makes the next partial grab a full one again.
        saved.resize(90, 70);
        // The other picture is painted after the resize, so that the old contents of the texture
        // cannot pass for a new grab. The scissor box is still the 2 x 2 one set above.
        paint(otherPattern);
        qv_glEnable(GL_SCISSOR_TEST);
        c.grab(saved);
        qv_glDisable(GL_SCISSOR_TEST);
        clearTo(kClear);
        saved.draw();
        EXPECT_TRUE(windowIs(store(90, 70, otherPattern, solid(kClear)))) << "after a resize";
    }
}

// Disabling stops the three grabs and nothing else: the saved picture can still be drawn, and a
// new size is still accepted.
TEST_F(DrawBackingStoreGLTest, ADisabledStoreGrabsNothingButDrawsAndResizes) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();
    saved.enable(false);
    paint(otherPattern);
    qv_glEnable(GL_SCISSOR_TEST);
    // The box covers the whole store, so that a scissorRegrab which ignored the disabling would
    // replace the entire picture.
    qv_glScissor(0, 0, 100, 100);
    saved.regrab();
    saved.scissorRegrab();
    saved.subAreaRegrab(0, 0, 100, 100);
    qv_glDisable(GL_SCISSOR_TEST);
    clearTo(kClear);
    saved.draw();
    // The first pattern proves that none of the three grabs copied otherPattern.
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    saved.resize(60, 50);
    // The new size makes a new texture, and the old picture is gone with the old one. While the
    // store is disabled nothing can fill the new texture, so it stays ungrabbed until enable(true)
    // and another regrab.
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

// Applications may call resize on every window event, so a call with the current size must not
// cost the saved picture.
TEST_F(DrawBackingStoreGLTest, AResizeToTheSameSizeKeepsTheTextureAndTheGrab) {
    Store saved(buffer(), 100, 100);
    paint(pattern);
    saved.regrab();
    const GLuint texture = saved.textureName();
    // Without a real name the comparison after the resize would hold even if there were no texture
    // at all.
    ASSERT_NE(texture, 0u);

    saved.resize(100, 100);
    EXPECT_EQ(saved.textureName(), texture);
    EXPECT_TRUE(saved.isGrabbed());
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    // A change of one side is enough to replace the texture and to drop the grab.
    saved.resize(90, 100);
    EXPECT_FALSE(saved.isGrabbed());
    EXPECT_EQ(textureSize(saved.textureName()), (TextureSize{90, 100}));
}

// Both ways of having no size end with texture name 0. The grabs return without a GL error, and
// the store remains ungrabbed.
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
    // A store that began without a size is not bound to stay so: the first real size creates its
    // texture.
    unsized.resize(20, 10);
    EXPECT_EQ(textureSize(unsized.textureName()), (TextureSize{20, 10}));
}

// The operations whose state bracket is checked, each on a store already grabbed.
struct Operation {
    const char* name;
    std::function<void(Store&)> run;
};

// The subAreaRegrab begins at -5, so it also goes through the clamping, which leaves 25 of its 30
// columns. The resize takes 63 for a store that is 64 wide and 64 for any other, since a resize to
// the current size would do nothing and check nothing.
const Operation kOperations[] = {
    {"regrab", [](Store& s) { s.regrab(); }},
    {"scissorRegrab", [](Store& s) { s.scissorRegrab(); }},
    {"subAreaRegrab", [](Store& s) { s.subAreaRegrab(-5, 10, 30, 20); }},
    {"draw", [](Store& s) { s.draw(); }},
    {"resize", [](Store& s) { s.resize(s.storeWidth() == 64 ? 63 : 64, 64); }},
    {"capture and restore", [](Store& s) {
         // Runs the bracket with nothing between, so a failure here and in the other operations
         // points at the bracket itself.
         s.captureAndSetGLState();
         s.restoreGLState();
     }},
};

using Matrix = std::array<GLfloat, 16>;

// Works for any query that returns sixteen floats. The query names the matrix directly, so the
// current matrix mode does not matter.
Matrix currentMatrix(GLenum query) {
    Matrix m{};
    qv_glGetFloatv(query, m.data());
    return m;
}

// Exact in single precision, and different for each mode.
Matrix someMatrix(float seed) {
    // The elements rise in quarters, from 1.5 to 5.25 for seed 1.5 and from -3 to 0.75 for seed
    // -3. They are stored without rounding and can be compared with ==.
    Matrix m;
    for (int k = 0; k < 16; ++k) m[k] = seed + k * 0.25f;
    return m;
}

// Runs every operation under every state and compares what GL reports afterwards with what was set
// before. The draw and read buffers are the exception: they end on the store's buffer.
TEST_F(DrawBackingStoreGLTest, EveryOperationPutsBackTheStateItChanges) {
    struct State {
        const char* name;
        bool depthTest, scissorTest, blend;
        std::array<GLint, 4> viewport;
        GLint unpackAlignment;
        GLenum matrixMode;
    };
    // Each value differs from what the capture sets in at least one of the states, so a restore
    // that did nothing would be found. The matrix modes cover texture, projection and modelview,
    // as draw() has to change the mode.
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
            // Grabbed in advance, so that the partial grabs do their own copy instead of turning
            // into full ones.
            saved.regrab();
            // Neither matrix is the identity, which is what draw() loads. If a push or pop were
            // missing, the comparison below would see it.
            qv_glMatrixMode(GL_PROJECTION);
            qv_glLoadMatrixf(projection.data());
            qv_glMatrixMode(GL_MODELVIEW);
            qv_glLoadMatrixf(modelview.data());

            before.depthTest ? qv_glEnable(GL_DEPTH_TEST) : qv_glDisable(GL_DEPTH_TEST);
            before.scissorTest ? qv_glEnable(GL_SCISSOR_TEST) : qv_glDisable(GL_SCISSOR_TEST);
            before.blend ? qv_glEnable(GL_BLEND) : qv_glDisable(GL_BLEND);
            // The box lies inside the 64 x 64 store, so scissorRegrab can copy it without an
            // error.
            qv_glScissor(0, 0, 16, 16);
            qv_glViewport(before.viewport[0], before.viewport[1], before.viewport[2], before.viewport[3]);
            qv_glPixelStorei(GL_UNPACK_ALIGNMENT, before.unpackAlignment);
            // Comes after the matrices, because loading those changes the mode.
            qv_glMatrixMode(before.matrixMode);
            // GL_NONE is no store's buffer, so finding the store's buffer afterwards proves that
            // the operation selected it.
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
            // The bracket sets both buffers and has no call that puts them back. A caller that
            // draws elsewhere has to select its buffer again after any of these operations.
            EXPECT_EQ(integer(GL_DRAW_BUFFER), static_cast<GLint>(buffer()));
            EXPECT_EQ(integer(GL_READ_BUFFER), static_cast<GLint>(buffer()));
            // Both matrices are compared element for element, which also shows that draw() left
            // the stacks with the application's matrices on top.
            EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), modelview);
            EXPECT_EQ(currentMatrix(GL_PROJECTION_MATRIX), projection);
            EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));

            // Returns to a plain state by hand, since all rounds share one context and the next
            // store grabs before its own state is set.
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
    // Index 0 stands for the 1D target, 1 for 2D and 2 for 3D, in the order of kTargets and
    // kBindings.
    std::array<bool, 3> enabled;
    std::array<GLint, 3> bound;
    GLint envMode;
    // The active unit is not part of the comparison. The tests check it separately.
    bool operator==(const UnitState& other) const {
        return enabled == other.enabled && bound == other.bound && envMode == other.envMode;
    }
};

// Lets a failed comparison print both states in words and numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const UnitState& s) {
    // The mode is printed in hexadecimal, as GL headers write it. The stream goes back to decimal
    // afterwards, because the setting would stay for whatever is printed next.
    out << "{on " << s.enabled[0] << s.enabled[1] << s.enabled[2] << ", bound " << s.bound[0] << " " << s.bound[1]
        << " " << s.bound[2] << ", env 0x" << std::hex << s.envMode << std::dec << "}";
    return out;
}

// The entries of this table and the next belong together by index: the binding query at i reports
// what is bound to the target at i.
constexpr GLenum kTargets[3] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D};
constexpr GLenum kBindings[3] = {GL_TEXTURE_BINDING_1D, GL_TEXTURE_BINDING_2D, GL_TEXTURE_BINDING_3D};

// Enabling, binding and environment mode belong to a unit, and GL reports them for the active one,
// so the unit has to be switched for the reading.
UnitState unitState(GLenum unit) {
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    qv_glActiveTexture(unit);
    UnitState s{};
    for (int i = 0; i < 3; ++i) {
        s.enabled[i] = qv_glIsEnabled(kTargets[i]);
        s.bound[i] = integer(kBindings[i]);
    }
    qv_glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.envMode);
    // Puts back the unit that was active, so that a reading between two checks does not change
    // what the second one sees.
    qv_glActiveTexture(static_cast<GLenum>(active));
    return s;
}

// The counterpart of unitState: a state written here and read there compares equal. It also keeps
// the active unit, so a test that wants another unit active must select it itself.
void setUnitState(GLenum unit, const UnitState& s) {
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    qv_glActiveTexture(unit);
    for (int i = 0; i < 3; ++i) {
        // A binding is set whether or not its target is enabled, since GL keeps the two apart and
        // the tests use a texture bound to a disabled target.
        qv_glBindTexture(kTargets[i], static_cast<GLuint>(s.bound[i]));
        s.enabled[i] ? qv_glEnable(kTargets[i]) : qv_glDisable(kTargets[i]);
    }
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.envMode);
    qv_glActiveTexture(static_cast<GLenum>(active));
}

// Adds one texture for each of the three targets, which the tests bind on either unit to see what
// the store puts back. The names are made in SetUp and are valid while the fixture's context is.
class DrawBackingStoreUnitsGLTest : public DrawBackingStoreGLTest {
protected:
    void SetUp() override {
        DrawBackingStoreGLTest::SetUp();
        // A skip or a fatal failure in the base does not end this function by itself. There may be
        // no context then, so no GL call may follow.
        if (IsSkipped() || HasFatalFailure()) return;
        qv_glScissor(0, 0, 16, 16);  // inside the stores, for scissorRegrab
        qv_glGenTextures(3, textures_.data());
        // Each made a texture of its target by its first binding.
        for (int i = 0; i < 3; ++i) qv_glBindTexture(kTargets[i], textures_[i]);
        // Nothing stays bound, so a test starts with binding 0 on each target and a texture it
        // finds was put there by the test or by a store.
        for (int i = 0; i < 3; ++i) qv_glBindTexture(kTargets[i], 0);
    }
    void TearDown() override {
        // The name is still 0 if SetUp returned early, and then there may be no context to call
        // into. The deletion comes before the base's TearDown, while the context is still there.
        if (textures_[0] != 0) qv_glDeleteTextures(3, textures_.data());
        DrawBackingStoreGLTest::TearDown();
    }
    // Converted to GLint, the type in which GL reports bindings, so that the values can stand in a
    // UnitState.
    GLint texture(int i) const { return static_cast<GLint>(textures_[i]); }

private:
    // Zeroed at the start, which TearDown relies on to tell whether any names were made.
    std::array<GLuint, 3> textures_{};
};

// The store works on the first unit, while the application had the second one active. The second
// comes back complete. The first keeps the store's texture, with 2D on and GL_REPLACE, whatever it
// had before.
TEST_F(DrawBackingStoreUnitsGLTest, AnotherActiveUnitIsActiveAgainWithItsTexturing) {
    // What the first unit had matters not: only the active unit is put back.
    struct Case {
        const char* name;
        UnitState firstUnitBefore;
        UnitState firstUnitAfter;  // with -1 for the store's texture
    };
    // The store touches the 2D target and the mode of the first unit. In the last case 1D and 3D
    // therefore stay on with their textures, and 2D is on in addition.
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
            // The same texture may also be bound on the first unit in the second case, so unit 1
            // differs from it by its mode GL_ADD.
            const UnitState unit1{{false, true, false}, {0, texture(1), 0}, GL_ADD};
            setUnitState(GL_TEXTURE0, c.firstUnitBefore);
            setUnitState(GL_TEXTURE1, unit1);
            // Selected after both units are set, because setUnitState puts back the unit it found
            // active.
            qv_glActiveTexture(GL_TEXTURE1);

            // Setup errors are caught here, so that the check after the operation reports errors
            // of the operation alone.
            ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "setting up";
            op.run(saved);
            ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the operation";

            EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
            EXPECT_EQ(unitState(GL_TEXTURE1), unit1);
            UnitState expected = c.firstUnitAfter;
            // Asked after the operation, not before, because a resize replaces the texture and
            // with it the name that stays bound.
            expected.bound[1] = static_cast<GLint>(saved.textureName());
            EXPECT_EQ(unitState(GL_TEXTURE0), expected) << "the store's settings stay on the first unit";
            // Both units are emptied, since the next round's store is built and grabbed before it
            // sets any unit state.
            setUnitState(GL_TEXTURE0, {{false, false, false}, {0, 0, 0}, GL_MODULATE});
            setUnitState(GL_TEXTURE1, {{false, false, false}, {0, 0, 0}, GL_MODULATE});
            qv_glActiveTexture(GL_TEXTURE0);
        }
    }
}

// Here the store works on the very unit the application uses. A target that was on gets its
// binding back, and the environment mode returns if any of the three was on. With nothing on, the
// store's texture and GL_REPLACE remain, which has no effect while texturing is off.
TEST_F(DrawBackingStoreUnitsGLTest, OnTheFirstUnitEnabledTargetsComeBackAndOthersStayOff) {
    struct Case {
        const char* name;
        UnitState before;
        UnitState after;  // with -1 for the store's texture
    };
    // In the first case texture(1) is bound with 2D off, and the store's texture takes its place.
    // In the last one the 2D binding stays the store's, because 2D was off, while 1D, 3D and
    // GL_ADD come back.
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
            // The mark -1 is replaced by the current texture name. Where a real name is expected,
            // as with 2D on, it stays.
            if (expected.bound[1] == -1) expected.bound[1] = static_cast<GLint>(saved.textureName());
            EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
            EXPECT_EQ(unitState(GL_TEXTURE0), expected);
            setUnitState(GL_TEXTURE0, {{false, false, false}, {0, 0, 0}, GL_MODULATE});
        }
    }
}

// A texture is deleted when its last holder goes, no matter whether that is the original or a
// copy. Both orders are tried, and each time the survivor must still draw the picture.
TEST_F(DrawBackingStoreGLTest, CopiesShareTheTextureUntilTheLastOneGoes) {
    auto original = std::make_unique<Store>(buffer(), 100, 100);
    paint(pattern);
    original->regrab();
    const GLuint texture = original->textureName();
    {
        // The copy takes over the grab as well as the texture name, so it could draw at once. Its
        // destructor runs at the closing brace.
        Store copy(*original);
        EXPECT_EQ(copy.textureName(), texture);
        EXPECT_TRUE(copy.isGrabbed());
    }
    EXPECT_TRUE(qv_glIsTexture(texture)) << "a copy is gone, the original still draws from it";
    clearTo(kClear);
    original->draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    auto copy = std::make_unique<Store>(*original);
    // Now the store that created the texture goes first, so the deletion cannot depend on who made
    // it.
    original.reset();
    EXPECT_TRUE(qv_glIsTexture(texture)) << "the original is gone, a copy still draws from it";
    clearTo(kClear);
    copy->draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    copy.reset();
    // glIsTexture answers false for a deleted name, so this shows that no hold was left over by
    // the copies made before.
    EXPECT_FALSE(qv_glIsTexture(texture)) << "the last holder deleted it";
}

// Assignment has two sides: the target lets go of its own texture and joins in holding the
// source's.
TEST_F(DrawBackingStoreGLTest, AssignmentReleasesATextureOnlyTheTargetHeld) {
    Store source(buffer(), 100, 100);
    paint(pattern);
    source.regrab();
    // Has a texture of its own and another size, so that both the release and the taking over of
    // the size can be seen.
    Store target(buffer(), 50, 50);
    const GLuint targetTexture = target.textureName();

    target = source;
    // The target was the only holder, so its old texture is deleted at the assignment and does not
    // wait for the end of the test.
    EXPECT_FALSE(qv_glIsTexture(targetTexture));
    EXPECT_EQ(target.textureName(), source.textureName());
    EXPECT_EQ(target.storeWidth(), 100);
    clearTo(kClear);
    target.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));

    Store third(source);
    target = third;  // the same texture already
    // Letting go of the texture before taking it again could drop the count of holders, so an
    // assignment to itself must leave the hold as it is.
    target = target;
    EXPECT_TRUE(qv_glIsTexture(source.textureName()));
}

// Copies share a texture just as long as neither is resized. The resized one moves to a texture of
// its own, and the other keeps both the storage and the picture.
TEST_F(DrawBackingStoreGLTest, AResizedCopyLeavesTheOthersTextureAlone) {
    Store original(buffer(), 100, 100);
    paint(pattern);
    original.regrab();
    Store copy(original);
    copy.resize(50, 50);
    EXPECT_NE(copy.textureName(), original.textureName());
    EXPECT_TRUE(qv_glIsTexture(original.textureName()));
    // Had the resize reallocated the shared texture in place, the name would still be valid but
    // the size would be 50 x 50.
    EXPECT_EQ(textureSize(original.textureName()), (TextureSize{100, 100}));
    clearTo(kClear);
    original.draw();
    EXPECT_TRUE(windowIs(store(100, 100, pattern, solid(kClear))));
}

// What an application may leave set when it asks for the picture back: each
// case sets one piece of state that would break a plain textured quad, and
// reads it back as numbers, so that the test sees the picture come back
// exactly and the state as it was, with no GL error.
struct ApplicationState {
    // The loop runs set, read, the draw, read again and undo, in that order. Each set must
    // therefore leave no GL error, and each undo must return to a state in which the next case can
    // paint and grab.
    const char* name;
    std::function<void()> set;
    std::function<std::vector<double>()> read;
    std::function<void()> undo;
};

// Asks about the texture bound to GL_TEXTURE_2D on the active unit, so the caller binds the one it
// means first. The -1 marks a query that wrote nothing.
GLint texParameter(GLenum pname) {
    GLint value = -1;
    qv_glGetTexParameteriv(GL_TEXTURE_2D, pname, &value);
    return value;
}

// The count must be the number of values GL writes for this query, as the buffer is made exactly
// that long. Widening to double loses nothing, so equality still means the same state.
std::vector<double> floats(GLenum pname, int count) {
    std::vector<GLfloat> values(static_cast<size_t>(count));
    qv_glGetFloatv(pname, values.data());
    return {values.begin(), values.end()};
}

// The result holds 1 or 0 for each capability, in the order asked. The active unit is kept, so
// reading does not disturb the state being checked.
std::vector<double> enabledOn(GLenum unit, std::vector<GLenum> capabilities) {
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    qv_glActiveTexture(unit);
    std::vector<double> on;
    for (GLenum c : capabilities) on.push_back(qv_glIsEnabled(c));
    qv_glActiveTexture(static_cast<GLenum>(active));
    return on;
}

// A 1 x 1 (x 1) texture of the target, of a colour no picture has.
GLuint oddTexture(GLenum target) {
    // Magenta and opaque. If the draw sampled this texture instead of the store's, the window
    // would show it at once.
    const unsigned char texel[4] = {255, 0, 255, 255};
    GLuint name = 0;
    qv_glGenTextures(1, &name);
    // The texture stays bound on the active unit after the return. The callers count on that and
    // just enable the target.
    qv_glBindTexture(target, name);
    qv_glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    qv_glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (target == GL_TEXTURE_3D) {
        qv_glTexImage3D(target, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    } else if (target == GL_TEXTURE_CUBE_MAP) {
        // A cube map can be sampled when all six faces have the same size and format. The
        // enumerants of the faces are consecutive, so the loop reaches each of them.
        for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
            qv_glTexImage2D(face, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    } else {
        qv_glTexImage2D(target, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    }
    return name;
}

// A program that paints every fragment magenta.
GLuint magentaProgram() {
    // The vertex shader uses the fixed-function transform, so a quad would land where it should
    // and just its colour would be wrong.
    const char* vertex = "void main() { gl_Position = ftransform(); }";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }";
    const GLuint program = qv_glCreateProgram();
    for (auto [type, text] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = qv_glCreateShader(type);
        qv_glShaderSource(shader, 1, &text, nullptr);
        qv_glCompileShader(shader);
        qv_glAttachShader(program, shader);
        // A shader attached to a program is merely marked for deletion and goes with the program.
        // Deleting the program is then all that the undo step needs.
        qv_glDeleteShader(shader);
    }
    qv_glLinkProgram(program);
    return program;
}

// Each texel belongs to one pixel of the window, and nearest sampling returns it unmixed. The
// exact comparisons in the other tests rest on that.
TEST_F(DrawBackingStoreGLTest, TheStoresTextureSamplesNearest) {
    Store saved(buffer(), 100, 80);
    saved.regrab();
    qv_glBindTexture(GL_TEXTURE_2D, saved.textureName());
    EXPECT_EQ(texParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    qv_glBindTexture(GL_TEXTURE_2D, 0);
}

class DrawBackingStoreAppStateGLTest : public DrawBackingStoreGLTest {
protected:
    // In a window without stencil planes the stencil test passes for every fragment, and the case
    // that refuses everything would prove nothing.
    HeadlessContext::Options contextOptions() const override {
        HeadlessContext::Options options = DrawBackingStoreGLTest::contextOptions();
        options.depthStencil = true;  // so that a stencil test can refuse fragments
        return options;
    }
};

// Each case would spoil a plain textured quad in its own way. The draw has to switch the state off
// for the quad and then put it back, and both halves are checked.
TEST_F(DrawBackingStoreAppStateGLTest, DrawPutsThePictureBackUnderApplicationStateAndLeavesItSo) {
    // Set by a case's first step and read by its last. They live outside the lambdas, which hold
    // references to them, because the steps are separate calls.
    GLuint program = 0, unit1Texture = 0, targetTexture = 0;
    // A point is kept when -x - 1000 is at least 0, that is from x = -1000 down. The corners of
    // the quad lie at -1 and 1, so the plane would cut all of it away.
    const GLdouble farPlane[4] = {-1.0, 0.0, 0.0, -1000.0};  // nothing in the window is on its side
    // In GL's column order this halves s and t and then adds 0.25 to s. Coordinates from 0 to 1
    // would become 0.25 to 0.75 across and 0 to 0.5 up, so a part of the picture would be
    // stretched over the store.
    const GLfloat halfScale[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.25f, 0, 0, 1};
    // Rectangle, 3D and cube-map targets all take precedence over 2D when enabled on the same
    // unit, so each would hide the store's texture. The target is captured by value, since the
    // parameter is gone when the steps run.
    const auto unit0Target = [&](GLenum target) {
        return ApplicationState{
            "", [&, target] {
                targetTexture = oddTexture(target);
                qv_glEnable(target);
            },
            [target] { return enabledOn(GL_TEXTURE0, {target}); },
            [&, target] {
                qv_glDisable(target);
                qv_glDeleteTextures(1, &targetTexture);
            }};
    };
    // Some cases depend on how the quad is drawn. Its corners run counter-clockwise, so with
    // clockwise front faces it counts as a back face and culling would remove it. Others, such as
    // the XOR operation, would mix the picture with the cleared window.
    std::vector<ApplicationState> cases = {
        {"a GLSL program current", [&] { program = magentaProgram(); qv_glUseProgram(program); },
         [] { return std::vector<double>{static_cast<double>(integer(GL_CURRENT_PROGRAM))}; },
         [&] { qv_glUseProgram(0); qv_glDeleteProgram(program); }},
        {"2D texturing on unit 1",
         [&] {
             qv_glActiveTexture(GL_TEXTURE1);
             unit1Texture = oddTexture(GL_TEXTURE_2D);
             qv_glEnable(GL_TEXTURE_2D);
             // Unit 1 comes after unit 0 in the texturing chain, and GL_REPLACE passes its own
             // texel on, so the store's colour would be lost.
             qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
             qv_glActiveTexture(GL_TEXTURE0);
         },
         [] { return enabledOn(GL_TEXTURE1, {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D}); },
         [&] {
             qv_glActiveTexture(GL_TEXTURE1);
             qv_glDisable(GL_TEXTURE_2D);
             qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
             qv_glDeleteTextures(1, &unit1Texture);
             qv_glActiveTexture(GL_TEXTURE0);
         }},
        {"a texture matrix on unit 0",
         [&] { qv_glMatrixMode(GL_TEXTURE); qv_glLoadMatrixf(halfScale); qv_glMatrixMode(GL_MODELVIEW); },
         [] {
             // All sixteen elements are read, so a matrix reset to the identity would be noticed.
             // The mode is set to GL_MODELVIEW afterwards, as the other cases leave it.
             qv_glMatrixMode(GL_TEXTURE);
             std::vector<double> m = floats(GL_TEXTURE_MATRIX, 16);
             qv_glMatrixMode(GL_MODELVIEW);
             return m;
         },
         [] { qv_glMatrixMode(GL_TEXTURE); qv_glLoadIdentity(); qv_glMatrixMode(GL_MODELVIEW); }},
        {"texture-coordinate generation", [] { qv_glEnable(GL_TEXTURE_GEN_S); qv_glEnable(GL_TEXTURE_GEN_T); },
         [] { return enabledOn(GL_TEXTURE0, {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q}); },
         [] { qv_glDisable(GL_TEXTURE_GEN_S); qv_glDisable(GL_TEXTURE_GEN_T); }},
        unit0Target(GL_TEXTURE_RECTANGLE),
        unit0Target(GL_TEXTURE_3D),
        unit0Target(GL_TEXTURE_CUBE_MAP),
        {"culling with clockwise front faces", [] { qv_glEnable(GL_CULL_FACE); qv_glFrontFace(GL_CW); },
         [] { return std::vector<double>{double(qv_glIsEnabled(GL_CULL_FACE)), double(integer(GL_FRONT_FACE))}; },
         [] { qv_glDisable(GL_CULL_FACE); qv_glFrontFace(GL_CCW); }},
        {"line polygon mode", [] { qv_glPolygonMode(GL_FRONT, GL_LINE); qv_glPolygonMode(GL_BACK, GL_POINT); },
         [] {
             // GL writes two values, front and back, and the case sets them differently. A restore
             // that used one mode for both faces would fail.
             GLint mode[2] = {};
             qv_glGetIntegerv(GL_POLYGON_MODE, mode);
             return std::vector<double>{double(mode[0]), double(mode[1])};
         },
         [] { qv_glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); }},
        {"an alpha test refusing everything", [] { qv_glAlphaFunc(GL_NEVER, 0.0f); qv_glEnable(GL_ALPHA_TEST); },
         [] { return std::vector<double>{double(qv_glIsEnabled(GL_ALPHA_TEST))}; },
         [] { qv_glDisable(GL_ALPHA_TEST); qv_glAlphaFunc(GL_ALWAYS, 0.0f); }},
        {"a stencil test refusing everything", [] { qv_glStencilFunc(GL_NEVER, 0, 0xFF); qv_glEnable(GL_STENCIL_TEST); },
         [] { return std::vector<double>{double(qv_glIsEnabled(GL_STENCIL_TEST))}; },
         [] { qv_glDisable(GL_STENCIL_TEST); qv_glStencilFunc(GL_ALWAYS, 0, 0xFF); }},
        {"a colour mask", [] { qv_glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE); },
         [] {
             // The four channels are compared one by one, because this mask lets green and alpha
             // through and stops red and blue.
             GLboolean mask[4] = {};
             qv_glGetBooleanv(GL_COLOR_WRITEMASK, mask);
             return std::vector<double>{double(mask[0]), double(mask[1]), double(mask[2]), double(mask[3])};
         },
         [] { qv_glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); }},
        {"fog", [] { qv_glFogi(GL_FOG_MODE, GL_EXP); qv_glFogf(GL_FOG_DENSITY, 3.0f); qv_glEnable(GL_FOG); },
         [] { return std::vector<double>{double(qv_glIsEnabled(GL_FOG))}; },
         [] { qv_glDisable(GL_FOG); qv_glFogf(GL_FOG_DENSITY, 1.0f); qv_glFogi(GL_FOG_MODE, GL_EXP); }},
        {"an XOR logic op", [] { qv_glLogicOp(GL_XOR); qv_glEnable(GL_COLOR_LOGIC_OP); },
         [] { return std::vector<double>{double(qv_glIsEnabled(GL_COLOR_LOGIC_OP)), double(integer(GL_LOGIC_OP_MODE))}; },
         [] { qv_glDisable(GL_COLOR_LOGIC_OP); qv_glLogicOp(GL_COPY); }},
        {"a clip plane", [&] { qv_glClipPlane(GL_CLIP_PLANE0, farPlane); qv_glEnable(GL_CLIP_PLANE0); },
         [] { return std::vector<double>{double(qv_glIsEnabled(GL_CLIP_PLANE0))}; },
         [] { qv_glDisable(GL_CLIP_PLANE0); }},
    };
    // The helper leaves the names empty, so they are filled in here by position. A case added
    // before these three moves them, and the indices must move with it.
    cases[4].name = "a rectangle texture on unit 0";
    cases[5].name = "a 3D texture on unit 0";
    cases[6].name = "a cube-map texture on unit 0";

    for (const ApplicationState& c : cases) {
        SCOPED_TRACE(c.name);
        Store saved(buffer(), 100, 80);
        paint(pattern);
        saved.regrab();
        // Painting, grabbing and clearing come before the state is set, because the same state
        // would spoil those steps too.
        clearTo(kClear);
        c.set();
        ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "setting up";
        const std::vector<double> before = c.read();

        saved.draw();
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Read before the undo step, which would otherwise hide what draw() left behind.
        EXPECT_EQ(c.read(), before);
        // Runs even when the checks above have failed, since EXPECT goes on, so that one failing
        // case does not disturb the next.
        c.undo();
        EXPECT_TRUE(windowIs(store(100, 80, pattern, solid(kClear))));
    }
}

// The application's own frame buffer object bound for drawing and for
// reading: the store's operations work on the window and bind it back.
TEST_F(DrawBackingStoreGLTest, GrabsAndDrawsWorkOnTheWindowWithAFrameBufferObjectBound) {
    // The first of each pair is for drawing and the second for reading.
    GLuint framebuffers[2] = {}, renderbuffers[2] = {};
    qv_glGenFramebuffers(2, framebuffers);
    qv_glGenRenderbuffers(2, renderbuffers);
    for (int i = 0; i < 2; ++i) {
        qv_glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
        // The buffers are 16 x 16, smaller than the store, so a grab or a draw that went there
        // instead of to the window could not give the expected picture.
        qv_glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
        qv_glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        qv_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[i]);
        // Checked in advance, because an incomplete frame buffer object would cause GL errors that
        // have nothing to do with the store.
        ASSERT_EQ(qv_glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    qv_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Two different objects are bound, so that a store which restored one binding to both targets,
    // or swapped them, would be caught.
    const auto bindApplications = [&] {
        qv_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[0]);
        qv_glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffers[1]);
    };
    const auto expectApplications = [&] {
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[0]));
        EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), static_cast<GLint>(framebuffers[1]));
        // The draw buffer belongs to the bound frame buffer object. Had the store selected its
        // window buffer before binding the window, this value would have changed or an error been
        // raised.
        EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0) << "the application's own draw buffer";
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Back to the window, because the painting and comparing that follow are meant for it.
        // Each operation therefore needs bindApplications again.
        qv_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    };

    Store saved(buffer(), 100, 80);
    paint(pattern);
    bindApplications();
    saved.regrab();
    expectApplications();
    EXPECT_TRUE(saved.isGrabbed());

    paint(otherPattern);
    bindApplications();
    // The rectangle lies well inside the store, so the final picture shows both grabs: the
    // repainted window in 20 x 20 pixels at 10, 10 and the first picture around it.
    saved.subAreaRegrab(10, 10, 20, 20);
    expectApplications();

    clearTo(kClear);
    bindApplications();
    saved.draw();
    expectApplications();
    // Compared with window 0 bound, so this shows that draw() reached the window while another
    // object was bound.
    EXPECT_TRUE(windowIs(inside(10, 10, 20, 20, otherPattern, store(100, 80, pattern, solid(kClear)))));

    qv_glDeleteFramebuffers(2, framebuffers);
    qv_glDeleteRenderbuffers(2, renderbuffers);
}

// Sizes and buffers a store cannot have: refused with one line, and after
// that no grab or draw changes the window or leaves a GL error.
TEST_F(DrawBackingStoreGLTest, SizesAndBuffersAStoreCannotHaveAreRefusedWithOneLine) {
    // Asked from the context, so that the sizes beyond the limit are beyond it on any driver.
    const GLint maxSize = integer(GL_MAX_TEXTURE_SIZE);
    struct Case {
        const char* name;
        // Returns the base type, because one case makes a BasicBackingStore and the steps below
        // are the same for both.
        std::function<std::unique_ptr<DrawBackingStore>()> make;
        // A part of the message is enough, as it is looked up in the text. Where the limit or the
        // list of buffers follows, the expected text stops before it.
        const char* line;  // what the one line says
    };
    // Sizes come first, then buffers. The frame buffer object's attachment and GL_FRONT_AND_BACK
    // are valid enumerants in other places, but neither names a single colour buffer of a window
    // that can be both read and drawn.
    const Case cases[] = {
        {"a negative width", [&] { return std::make_unique<Store>(buffer(), -1, 10); },
         "qvGL::DrawBackingStore::resize(): -1 x 10 refused: a side is negative\n"},
        {"both sides negative", [&] { return std::make_unique<Store>(buffer(), -5, -5); },
         "qvGL::DrawBackingStore::resize(): -5 x -5 refused: a side is negative\n"},
        {"beyond the maximum texture size", [&] { return std::make_unique<Store>(buffer(), maxSize + 1, 4); },
         "beyond GL_MAX_TEXTURE_SIZE"},
        {"a power-of-two texture beyond the maximum",
         [&] { return std::make_unique<BasicBackingStore>(buffer(), maxSize + 1, 4); },
         "qvGL::BasicBackingStore::resize(): "},
        {"GL_NONE", [] { return std::make_unique<Store>(GL_NONE, 10, 10); },
         "qvGL::DrawBackingStore::DrawBackingStore(): 0x0 names no colour buffer of a window"},
        {"a frame buffer object's attachment", [] { return std::make_unique<Store>(GL_COLOR_ATTACHMENT0, 10, 10); },
         "0x8CE0 names no colour buffer"},
        {"GL_FRONT_AND_BACK, which cannot be read", [] { return std::make_unique<Store>(GL_FRONT_AND_BACK, 10, 10); },
         "0x408 names no colour buffer"},
        {"no enumerant at all", [] { return std::make_unique<Store>(0x1234, 10, 10); }, "0x1234 names no colour buffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paint(pattern);
        // Starts listening after the painting and before the store is made, so that the line of
        // the constructor is the first it can hold.
        ChannelCapture channel;
        std::unique_ptr<DrawBackingStore> store = c.make();
        ASSERT_EQ(channel.messages().size(), 1u) << channel.text();
        EXPECT_NE(channel.text().find(c.line), std::string::npos) << channel.text();
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // All operations are run on the refused store, in the order an application might use. Each
        // has to return without touching GL's error state or the window.
        store->regrab();
        store->scissorRegrab();
        store->subAreaRegrab(0, 0, 5, 5);
        store->draw();
        store->captureAndSetGLState();
        store->restoreGLState();
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(windowIs(pattern));
        // The count is still one, so a program that draws every frame does not fill its log with
        // the same refusal.
        EXPECT_EQ(channel.messages().size(), 1u) << "the operations after say nothing more";
    }
}

// A refusal after a good size is different from one in the constructor: there is a texture and a
// picture to lose, and both must survive.
TEST_F(DrawBackingStoreGLTest, ARefusedResizeKeepsTheStoreAsItWas) {
    Store saved(buffer(), 100, 80);
    paint(pattern);
    saved.regrab();
    const GLuint texture = saved.textureName();
    ChannelCapture channel;
    saved.resize(-3, 80);
    // Twice the maximum is beyond the limit whatever the limit is. The first call tests the other
    // reason, a negative side.
    saved.resize(integer(GL_MAX_TEXTURE_SIZE) * 2, 80);
    // One line for each refused call, unlike the grabs and draws on a refused store, which say
    // nothing.
    EXPECT_EQ(channel.messages().size(), 2u) << channel.text();
    EXPECT_EQ(saved.textureName(), texture);
    EXPECT_EQ(saved.storeWidth(), 100);
    EXPECT_TRUE(saved.isGrabbed());
    // The names and flags could be right while the storage was lost, so the picture itself is
    // drawn and compared.
    clearTo(kClear);
    saved.draw();
    EXPECT_TRUE(windowIs(store(100, 80, pattern, solid(kClear))));
}

// A core-profile context has no fixed-function texturing: a store refuses
// to size itself there and makes no GL call (and leaves no GL error).
TEST_F(DrawBackingStoreGLTest, OnACoreProfileContextTheStoreRefusesAndMakesNoGLCall) {
    HeadlessContext::Options options = contextOptions();
    options.coreProfile = true;
    // Profiles exist from OpenGL 3.2 on, so this is the lowest version for which a core profile
    // can be asked.
    options.majorVersion = 3;
    options.minorVersion = 2;
    HeadlessContext core(options);
    // A driver that offers no such context is no failure of the store, so the test is skipped and
    // says why.
    if (!core.valid()) GTEST_SKIP() << core.error();
    ASSERT_TRUE(core.makeCurrent());
    {
        ChannelCapture channel;
        // Size and buffer are both acceptable, which leaves the profile as the reason for the
        // refusal.
        Store saved(GL_BACK, 16, 16);
        EXPECT_NE(channel.text().find("qvGL::DrawBackingStore::resize(): refused: the context is a core profile"),
                  std::string::npos)
            << channel.text();
        EXPECT_EQ(saved.textureName(), 0u);
        // After the refusal there is no texture, and each of these calls has to stop before its
        // first fixed-function call, which a core profile would answer with an error.
        saved.regrab();
        saved.draw();
        saved.captureAndSetGLState();
        saved.restoreGLState();
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(channel.messages().size(), 1u) << channel.text();
    }
    // The fixture's own context must be current again before its TearDown runs. The store above is
    // already gone at this point, so it ended with its own context current.
    ASSERT_TRUE(context().makeCurrent());
}

// Stores on threads with contexts of their own: each operation puts back its
// own context's state, never another thread's.
TEST_F(DrawBackingStoreGLTest, StoresOnThreadsWithTheirOwnContextsPutBackTheirOwnState) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 100;
    HeadlessContext::Options options = contextOptions();
    options.width = 32;
    options.height = 32;
    // One counter for each thread. A thread writes to its own element alone, so no lock is needed.
    std::vector<int> wrong(kThreads, 0);
    onThreadsWithOwnContexts(kThreads, options, [&](int index) {
        // Different on every thread: a viewport, a matrix mode, a colour.
        const GLint viewport[4] = {index, 2 * index, 20 + index, 10 + index};
        // Neighbouring threads use different modes and all threads different viewports. Thread 3,
        // for example, has 3, 6, 23, 13 and GL_PROJECTION, so values saved in a place shared by
        // the threads would show up as a mismatch.
        const GLenum mode = index % 2 ? GL_PROJECTION : GL_TEXTURE;
        // Runs from 0.125 for thread 0 to 1 for thread 7, so no two threads clear to the same
        // colour.
        const float grey = static_cast<float>(index + 1) / kThreads;
        qv_glDrawBuffer(buffer());
        qv_glReadBuffer(buffer());
        qv_glClearColor(grey, 0.0f, 1.0f - grey, 1.0f);
        qv_glClear(GL_COLOR_BUFFER_BIT);
        // The colour is read back from the window, not computed, so rounding in the frame buffer
        // cannot cause a difference. The pixel at 31, 31 is the last one of the 32 x 32 window,
        // which a draw with too small a viewport would miss.
        const std::vector<unsigned char> own = readPixels(31, 31, 1, 1);
        Store saved(buffer(), 32, 32);
        saved.regrab();
        // From here on a clear makes the window black, a colour that no thread's picture has.
        qv_glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        for (int round = 0; round < kRounds; ++round) {
            qv_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            qv_glMatrixMode(mode);
            // A grab takes back what the draw before put back.
            if (round % 2) {
                // Wipes the window, so that the next round's grab can succeed just if this draw
                // has really put the picture back. One failed draw would thus leave black in the
                // texture through to the end.
                qv_glClear(GL_COLOR_BUFFER_BIT);
                saved.draw();
            } else {
                saved.regrab();
            }
            GLint after[4] = {};
            qv_glGetIntegerv(GL_VIEWPORT, after);
            const bool same = std::equal(after, after + 4, viewport) && integer(GL_MATRIX_MODE) == GLint(mode);
            // Counted instead of asserted, so that the thread finishes its rounds and the result
            // shows how often it went wrong.
            if (!same || qv_glGetError() != GL_NO_ERROR) ++wrong[static_cast<size_t>(index)];
        }
        saved.draw();
        // After a hundred rounds of alternating grabs and draws the pixel must still be this
        // thread's first colour, and not black or another thread's.
        const std::vector<unsigned char> got = readPixels(31, 31, 1, 1);
        if (got != own) ++wrong[static_cast<size_t>(index)];
    });
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0)) << "operations per thread that put back another's state";
}

}  // namespace
}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// DrawBackingStore seen from the driver's side: the exact calls of the state
// bracket, of each grab and of draw(), and the operations that make none.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <qvGL/backing/DrawBackingStore.h>
#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/entry_points.h>

#include "BackingStoreFakeTest.h"
#include "BackingStoreProbe.h"

namespace qvGL::test {
namespace {

using fakegl::callNames;
using Names = std::vector<std::string>;
using Store = Probe<DrawBackingStore>;
using DrawBackingStoreFakeTest = BackingStoreFakeTest;

// The capture, in the order of the saved-state table, then the settings; the
// texture is the fake's 0.
std::vector<ExpectedCall> captureCalls(GLenum buffer, int width, int height, bool switchUnit) {
    // The fourteen queries come before the first setting, because a value read after its setting
    // would give back the store's own choice instead of the application's. Each expected query
    // lists its name alone, without the pointer the answer goes to. The viewport covers the store
    // from the origin, so a 64 x 32 store gives 0, 0, 64, 32.
    std::vector<ExpectedCall> calls = {
        {"glGetIntegerv", {GL_ACTIVE_TEXTURE}},
        {"glGetIntegerv", {GL_TEXTURE_1D}},
        {"glGetIntegerv", {GL_TEXTURE_2D}},
        {"glGetIntegerv", {GL_TEXTURE_3D}},
        {"glGetIntegerv", {GL_TEXTURE_BINDING_1D}},
        {"glGetIntegerv", {GL_TEXTURE_BINDING_2D}},
        {"glGetIntegerv", {GL_TEXTURE_BINDING_3D}},
        {"glGetIntegerv", {GL_SCISSOR_TEST}},
        {"glGetIntegerv", {GL_DEPTH_TEST}},
        {"glGetIntegerv", {GL_VIEWPORT}},
        {"glGetIntegerv", {GL_BLEND}},
        {"glGetIntegerv", {GL_UNPACK_ALIGNMENT}},
        {"glGetTexEnviv", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE}},
        {"glGetIntegerv", {GL_MATRIX_MODE}},
        {"glDrawBuffer", {buffer}},
        {"glReadBuffer", {buffer}},
        {"glDisable", {GL_DEPTH_TEST}},
        {"glDisable", {GL_SCISSOR_TEST}},
        {"glDisable", {GL_BLEND}},
        {"glViewport", {0, 0, bits(width), bits(height)}},
        {"glPixelStorei", {GL_UNPACK_ALIGNMENT, 4}},
    };
    // The switch comes before the texture settings, since those act on whichever unit is active.
    // It is expected when the unit read was another one, as with GL_TEXTURE1 in the bracket test.
    // With GL_TEXTURE0 already active the call is left out.
    if (switchUnit) calls.push_back({"glActiveTexture", {GL_TEXTURE0}});
    const std::vector<ExpectedCall> rest = {
        {"glEnable", {GL_TEXTURE_2D}},
        {"glBindTexture", {GL_TEXTURE_2D, 0}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP}},
        {"glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE}},
    };
    // Filters, wrapping and environment mode are set again by every bracket, even when the texture
    // already has them, so each expected sequence holds all seven calls.
    calls.insert(calls.end(), rest.begin(), rest.end());
    return calls;
}

// The restore of a context whose answers are all unset: GL's initial state.
std::vector<ExpectedCall> plainRestoreCalls() {
    // Depth test, scissor test and blending were read as off and the capture leaves them off, so
    // no call is expected for them. The three texture targets are disabled one by one. No binding
    // and no environment mode follows, because those are put back for a target that was enabled.
    return {
        {"glViewport", {0, 0, 0, 0}},
        {"glPixelStorei", {GL_UNPACK_ALIGNMENT, 4}},
        {"glDisable", {GL_TEXTURE_1D}},
        {"glDisable", {GL_TEXTURE_2D}},
        {"glDisable", {GL_TEXTURE_3D}},
        {"glMatrixMode", {GL_MODELVIEW}},
    };
}

// Puts the calls of one operation between a capture and a plain restore. It passes false for the
// unit switch, so it fits a context whose active unit is the first and whose other answers are
// unset. The buffer and the size must be those of the store under test, as they show up in
// glDrawBuffer, glReadBuffer and glViewport.
std::vector<ExpectedCall> bracketed(GLenum buffer, int width, int height, const std::vector<ExpectedCall>& inside) {
    std::vector<ExpectedCall> calls = captureCalls(buffer, width, height, false);
    calls.insert(calls.end(), inside.begin(), inside.end());
    const std::vector<ExpectedCall> restore = plainRestoreCalls();
    calls.insert(calls.end(), restore.begin(), restore.end());
    return calls;
}

// Two ways to have no size, by leaving it out and by giving 0 x 0, must behave alike. The records
// are not cleared on the way, so the final check also covers both constructors, the resizes and
// the switching on and off.
TEST_F(DrawBackingStoreFakeTest, ConstructionWithoutASizeMakesNoGLCall) {
    Store unsized(GL_BACK);
    Store zero(GL_FRONT, 0, 0);
    unsized.resize(0, 0);
    zero.resize(0, 0);
    EXPECT_EQ(unsized.getBuffer(), static_cast<unsigned int>(GL_BACK));
    unsized.enable(false);
    unsized.enable(true);
    unsized.regrab();
    // The rectangle itself is a valid 4 x 4, so it is the missing area of the store that stops
    // this grab.
    zero.subAreaRegrab(0, 0, 4, 4);
    EXPECT_EQ(callNames(), Names{});
}

// The answers are mostly chosen to differ from GL's initial state, so that a restore which wrote
// defaults instead of the values read would show. Those left at 0 check the other branch: the
// depth test gets no call and the 3D target gets a glDisable.
TEST_F(DrawBackingStoreFakeTest, TheBracketReadsItsTableInOrderAndPutsBackWhatItRead) {
    fakegl::setInteger(GL_ACTIVE_TEXTURE, GL_TEXTURE1);
    fakegl::setInteger(GL_TEXTURE_2D, 1);
    fakegl::setInteger(GL_TEXTURE_3D, 0);
    fakegl::setInteger(GL_TEXTURE_BINDING_2D, 7);
    fakegl::setInteger(GL_SCISSOR_TEST, 1);
    fakegl::setInteger(GL_DEPTH_TEST, 0);
    fakegl::setInteger(GL_VIEWPORT, 5);  // the fake answers the first of the four
    fakegl::setInteger(GL_BLEND, 1);
    fakegl::setInteger(GL_UNPACK_ALIGNMENT, 2);
    // Goes through the entry point instead of setInteger, so the fake keeps the mode as a context
    // would. The record of this call is dropped below.
    qv_glMatrixMode(GL_PROJECTION);
    Store store(GL_BACK_LEFT);
    fakegl::clearRecords();

    store.captureAndSetGLState();
    // The store was built without a size, so the viewport set is 0 x 0. The unit switch is
    // expected because GL_TEXTURE1 was the answer for the active unit.
    EXPECT_TRUE(callsAre(captureCalls(GL_BACK_LEFT, 0, 0, true)));
    fakegl::clearRecords();
    store.restoreGLState();
    // The switch back to GL_TEXTURE1 must stand before the texture calls, or targets, binding and
    // mode would land on the first unit. The 2D target alone was read as on, so it is the one that
    // gets its binding 7 and an environment mode.
    EXPECT_TRUE(callsAre({
        {"glViewport", {5, 0, 0, 0}},
        {"glEnable", {GL_SCISSOR_TEST}},
        {"glEnable", {GL_BLEND}},
        {"glPixelStorei", {GL_UNPACK_ALIGNMENT, 2}},
        {"glActiveTexture", {GL_TEXTURE1}},
        {"glDisable", {GL_TEXTURE_1D}},
        {"glEnable", {GL_TEXTURE_2D}},
        {"glBindTexture", {GL_TEXTURE_2D, 7}},
        {"glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE}},  // the fake writes no mode
        {"glDisable", {GL_TEXTURE_3D}},
        {"glMatrixMode", {GL_PROJECTION}},
    }));
}

// The copy arguments are target, level, offset in the texture, position in the buffer, then size.
// Offset and position are equal in every case: a pixel is kept at the place in the texture where
// it stood in the window.
TEST_F(DrawBackingStoreFakeTest, EachGrabIsOneCopyFromTheColourBufferIntoTheTexture) {
    struct Case {
        const char* name;
        std::function<void(Store&)> grab;
        std::vector<std::uint64_t> copy;  // glCopyTexSubImage2D's arguments
    };
    // Clamping shortens the rectangle as well as moving it. From -10 a width of 50 reaches 40, so
    // 0 to 40 is copied. From 90 a width of 20 would reach 110, so 10 columns are left before the
    // edge at 100.
    const Case cases[] = {
        {"regrab", [](Store& s) { s.regrab(); }, {GL_TEXTURE_2D, 0, 0, 0, 0, 0, 100, 100}},
        {"subAreaRegrab inside", [](Store& s) { s.subAreaRegrab(30, 40, 20, 10); },
         {GL_TEXTURE_2D, 0, 30, 40, 30, 40, 20, 10}},
        {"subAreaRegrab below the origin", [](Store& s) { s.subAreaRegrab(-10, -10, 50, 50); },
         {GL_TEXTURE_2D, 0, 0, 0, 0, 0, 40, 40}},
        {"subAreaRegrab past the far corner", [](Store& s) { s.subAreaRegrab(90, 90, 20, 20); },
         {GL_TEXTURE_2D, 0, 90, 90, 90, 90, 10, 10}},
        // The fake answers only the box's x; the box is passed on unclamped.
        {"scissorRegrab", [](Store& s) { s.scissorRegrab(); }, {GL_TEXTURE_2D, 0, 150, 0, 150, 0, 0, 0}},
    };
    fakegl::setInteger(GL_SCISSOR_BOX, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(GL_BACK, 100, 100);
        // A store that has not been grabbed turns any partial grab into a full one, so this grab
        // comes first to let the cases show their own rectangle.
        store.regrab();
        fakegl::clearRecords();
        c.grab(store);
        std::vector<ExpectedCall> inside;
        // The scissor box is read inside the bracket, after the capture and right before the copy.
        // No other grab asks for it.
        if (std::string(c.name) == "scissorRegrab") inside.push_back({"glGetIntegerv", {GL_SCISSOR_BOX}});
        inside.push_back({"glCopyTexSubImage2D", c.copy});
        EXPECT_TRUE(callsAre(bracketed(GL_BACK, 100, 100, inside)));
    }
}

// Before the first full grab the texture holds nothing worth keeping around a rectangle. Therefore
// even a rectangle with no width, or one wholly outside at 500, 500, copies the full 100 x 100,
// and scissorRegrab does not ask for the box.
TEST_F(DrawBackingStoreFakeTest, PartialGrabsBeforeAFullGrabMakeAFullOne) {
    const std::function<void(Store&)> grabs[] = {
        [](Store& s) { s.scissorRegrab(); },
        [](Store& s) { s.subAreaRegrab(5, 5, 0, 10); },
        [](Store& s) { s.subAreaRegrab(500, 500, 10, 10); },
    };
    for (const auto& grab : grabs) {
        Store store(GL_BACK, 100, 100);
        // Drops the calls the constructor made for the texture, so that the sequence starts with
        // the capture.
        fakegl::clearRecords();
        grab(store);
        EXPECT_TRUE(callsAre(bracketed(GL_BACK, 100, 100, {{"glCopyTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 0, 0, 100, 100}}})));
        EXPECT_TRUE(store.isGrabbed());
    }
}

// When nothing would be copied, even the state bracket is skipped. The store is grabbed
// beforehand, since an ungrabbed one would turn the empty rectangles into full grabs.
TEST_F(DrawBackingStoreFakeTest, NothingToCopyMakesNoGLCall) {
    struct Case {
        const char* name;
        std::function<void(Store&)> grab;
    };
    // The outside cases sit at the limits of the 100 x 100 store: y = 100 is the first row above
    // it, and -20 + 10 ends at -10, left of column 0.
    const Case cases[] = {
        {"regrab while disabled", [](Store& s) { s.enable(false); s.regrab(); }},
        {"scissorRegrab while disabled", [](Store& s) { s.enable(false); s.scissorRegrab(); }},
        {"subAreaRegrab while disabled", [](Store& s) { s.enable(false); s.subAreaRegrab(0, 0, 10, 10); }},
        {"no width", [](Store& s) { s.subAreaRegrab(5, 5, 0, 10); }},
        {"no height", [](Store& s) { s.subAreaRegrab(5, 5, 10, 0); }},
        {"negative width", [](Store& s) { s.subAreaRegrab(5, 5, -1, 10); }},
        {"wholly right of the store", [](Store& s) { s.subAreaRegrab(150, 5, 10, 10); }},
        {"wholly above the store", [](Store& s) { s.subAreaRegrab(5, 100, 10, 10); }},
        {"wholly left of the store", [](Store& s) { s.subAreaRegrab(-20, 5, 10, 10); }},
        {"resize to the same size", [](Store& s) { s.resize(100, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(GL_BACK, 100, 100);
        store.regrab();
        fakegl::clearRecords();
        c.grab(store);
        EXPECT_EQ(callNames(), Names{});
        // Doing nothing must also leave the earlier grab valid, including after enable(false) and
        // after the resize to the same size.
        EXPECT_TRUE(store.isGrabbed());
    }
}

// One empty or negative side is enough. The full grab that a first partial grab would turn into is
// refused here as well, so the store stays ungrabbed after all three.
TEST_F(DrawBackingStoreFakeTest, AStoreWithAnEmptySideGrabsNothing) {
    const int sizes[][2] = {{50, 0}, {0, 50}, {-3, 10}, {10, -3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        Store store(GL_BACK, size[0], size[1]);
        // What the constructor does with such a size is not judged here, so its calls are dropped.
        fakegl::clearRecords();
        store.regrab();
        store.scissorRegrab();
        store.subAreaRegrab(0, 0, 10, 10);
        EXPECT_EQ(callNames(), Names{});
        EXPECT_FALSE(store.isGrabbed());
    }
}

// The grab made while disabled is lost, not postponed: enabling alone copies nothing, and the next
// regrab makes exactly one copy.
TEST_F(DrawBackingStoreFakeTest, AnEnabledStoreGrabsAgain) {
    Store store(GL_BACK, 100, 100);
    store.enable(false);
    store.regrab();
    EXPECT_FALSE(store.isGrabbed());
    store.enable(true);
    fakegl::clearRecords();
    store.regrab();
    EXPECT_EQ(fakegl::callCount("glCopyTexSubImage2D"), 1);
    EXPECT_TRUE(store.isGrabbed());
}

TEST_F(DrawBackingStoreFakeTest, AResizeMakesANewTextureOfTheNewSize) {
    Store store(GL_BACK);
    store.resize(64, 32);
    // The calls are counted from 0, so index 1 puts the size query first and the creation of the
    // texture second. A size has to be judged before a name is made for it.
    ASSERT_EQ(firstCall("glGenTextures"), 1) << "after the one query that judges the size";
    EXPECT_EQ(fakegl::calls()[0].name, "glGetIntegerv");
    EXPECT_EQ(fakegl::calls()[0].args[0].bits, static_cast<std::uint64_t>(GL_MAX_TEXTURE_SIZE));
    // The comparison starts at index 2, past the query and glGenTextures. The last argument of
    // glTexImage2D is a null pointer: storage is allocated without contents, which a later grab
    // fills.
    EXPECT_TRUE(callsAre(bracketed(GL_BACK, 64, 32,
                                   {{"glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 64, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0}}}),
                         2));
    EXPECT_EQ(fakegl::callCount("glDeleteTextures"), 0) << "the fake's name 0 is never deleted";
}

// draw() between its capture and restore: the matrices through the deep
// matrix stack, and the quad.
std::vector<ExpectedCall> quadCalls(float s, float t) {
    // With both matrices at identity, corners at -1 and 1 fill the viewport, which the capture has
    // set to the store's area. The corners run counter-clockwise from the lower left. The texture
    // coordinates end at s and t, the part of the texture that the store uses.
    return {
        {"glBegin", {GL_QUADS}},
        {"glTexCoord2f", {bits(0.0f), bits(0.0f)}},
        {"glVertex3i", {bits(-1), bits(-1), bits(-1)}},
        {"glTexCoord2f", {bits(s), bits(0.0f)}},
        {"glVertex3i", {bits(1), bits(-1), bits(-1)}},
        {"glTexCoord2f", {bits(s), bits(t)}},
        {"glVertex3i", {bits(1), bits(1), bits(-1)}},
        {"glTexCoord2f", {bits(0.0f), bits(t)}},
        {"glVertex3i", {bits(-1), bits(1), bits(-1)}},
        {"glEnd", {}},
    };
}

// The whole sequence is fixed here, including which level goes to the driver's stack. The
// modelview push fits there, while the projection push is past its one level and is kept by the
// library as a matrix read back.
TEST_F(DrawBackingStoreFakeTest, DrawPushesThroughTheDeepStackAndDrawsTheWholeTexture) {
    Store store(GL_BACK, 32, 16);
    // The first push of the process fixes the fake's thresholds: 3 modelview
    // levels and 1 projection level on the driver's stack.
    qvGLPushMatrix();
    qvGLPopMatrix();
    fakegl::clearRecords();
    store.draw();
    // What the quad depends on beyond a copy, read with GL_TEXTURE0 active;
    // the fake answers GL's initial state, so nothing needs changing.
    std::vector<ExpectedCall> inside = {
        {"glGetIntegerv", {GL_CURRENT_PROGRAM}},
        {"glGetIntegerv", {GL_MAX_TEXTURE_UNITS}},
        {"glIsEnabled", {GL_TEXTURE_3D}},
        {"glIsEnabled", {GL_TEXTURE_CUBE_MAP}},
        {"glIsEnabled", {GL_TEXTURE_GEN_S}},
        {"glIsEnabled", {GL_TEXTURE_GEN_T}},
        {"glIsEnabled", {GL_TEXTURE_GEN_R}},
        {"glIsEnabled", {GL_TEXTURE_GEN_Q}},
        {"glGetFloatv", {GL_TEXTURE_MATRIX}},
        {"glIsEnabled", {GL_CULL_FACE}},
        {"glIsEnabled", {GL_POLYGON_STIPPLE}},
        {"glIsEnabled", {GL_POLYGON_SMOOTH}},
        {"glIsEnabled", {GL_LIGHTING}},
        {"glIsEnabled", {GL_COLOR_SUM}},
        {"glIsEnabled", {GL_FOG}},
        {"glIsEnabled", {GL_ALPHA_TEST}},
        {"glIsEnabled", {GL_STENCIL_TEST}},
        {"glIsEnabled", {GL_COLOR_LOGIC_OP}},
        {"glIsEnabled", {GL_SAMPLE_ALPHA_TO_COVERAGE}},
        {"glIsEnabled", {GL_SAMPLE_COVERAGE}},
        {"glGetIntegerv", {GL_MAX_CLIP_PLANES}},
        {"glGetIntegerv", {GL_POLYGON_MODE}},
        {"glGetBooleanv", {GL_COLOR_WRITEMASK}},
        {"glMatrixMode", {GL_MODELVIEW}},
        {"glGetIntegerv", {GL_MATRIX_MODE}},
        {"glGetIntegerv", {GL_MODELVIEW_STACK_DEPTH}},
        {"glPushMatrix", {}},
        {"glLoadIdentity", {}},
        {"glMatrixMode", {GL_PROJECTION}},
        {"glGetIntegerv", {GL_MATRIX_MODE}},
        {"glGetIntegerv", {GL_PROJECTION_STACK_DEPTH}},
        {"glGetDoublev", {GL_PROJECTION_MATRIX}},  // past the driver's projection depth
        {"glLoadIdentity", {}},
    };
    // The texture has exactly the store's 32 x 16, so the coordinates run to 1 on both axes.
    const std::vector<ExpectedCall> quad = quadCalls(1.0f, 1.0f);
    inside.insert(inside.end(), quad.begin(), quad.end());
    // Each matrix is popped the way it was pushed: glPopMatrix for the modelview level on the
    // driver's stack, glLoadMatrixd for the projection matrix held by the library. The mode is
    // left at GL_PROJECTION, and the restore of the bracket sets it back.
    const std::vector<ExpectedCall> pops = {
        {"glMatrixMode", {GL_MODELVIEW}},
        {"glGetIntegerv", {GL_MATRIX_MODE}},
        {"glPopMatrix", {}},
        {"glMatrixMode", {GL_PROJECTION}},
        {"glGetIntegerv", {GL_MATRIX_MODE}},
        {"glGetIntegerv", {GL_PROJECTION_STACK_DEPTH}},  // the library holds a projection level
        {"glLoadMatrixd", {}},
    };
    inside.insert(inside.end(), pops.begin(), pops.end());
    EXPECT_TRUE(callsAre(bracketed(GL_BACK, 32, 16, inside)));
}

// When the application has already filled the driver's modelview stack, draw() must save both
// matrices without a driver push, which would overflow it.
TEST_F(DrawBackingStoreFakeTest, DrawOnADeepApplicationStackIsSavedByTheLibrary) {
    Store store(GL_BACK, 32, 16);
    qv_glMatrixMode(GL_MODELVIEW);
    // The depth starts at 1. Two pushes take the driver to 3, and the third is held by the
    // library.
    for (int i = 0; i < 3; ++i) qvGLPushMatrix();  // logical depth 4, past the driver's 3
    fakegl::clearRecords();
    store.draw();
    EXPECT_EQ(fakegl::callCount("glPushMatrix"), 0);
    EXPECT_EQ(fakegl::callCount("glPopMatrix"), 0);
    EXPECT_EQ(fakegl::callCount("glGetDoublev"), 2) << "modelview and projection both saved";
    EXPECT_EQ(fakegl::callCount("glLoadMatrixd"), 2);
    // The driver's depth after draw() is the one the application left, so its own pops still match
    // its pushes.
    EXPECT_EQ(fakegl::stackDepth(GL_MODELVIEW), 3);
    for (int i = 0; i < 3; ++i) qvGLPopMatrix();
    // The first of the three pops takes the library's level and the other two the driver's, which
    // ends at the initial depth of 1.
    EXPECT_EQ(fakegl::stackDepth(GL_MODELVIEW), 1);
}

}  // namespace
}  // namespace qvGL::test

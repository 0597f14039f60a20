// SPDX-License-Identifier: MIT
// Leak checks on a real Mesa context: a routine that leaves one value
// changed is reported with that value alone, as the capsules would name and
// write it; one that puts everything back is not; a check told what a
// routine may change leaves it out; a core profile is refused plainly.

#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateLeakCheck.h>

#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

// Runs small GL routines between building a StateLeakCheck and asking it for differences() or
// report(), then compares labels, numbers and printed lines exactly. The check has to be built
// before the routine runs, because the state it reads then is what the later state is compared
// with. Most leak routines leave one value changed; leakNothing changes several and restores them.
// The fixture keeps TOLVEN_DEBUG unset and captures standard error, so a test can also assert what
// was or was not written there. A derived fixture repeats the refusal test on a core profile.
class StateLeakCheckGLTest : public GLTest {
protected:
    // The check does not depend on the debug switch.
    ScopedEnvironment debug_{"TOLVEN_DEBUG", nullptr};
    StderrCapture err_;
};

void leakLineWidth() { qv_glLineWidth(4); }

void leakSpotCutoff() { qv_glLightf(GL_LIGHT1, GL_SPOT_CUTOFF, 30); }

void leakUnit2TextureMatrix() {
    qv_glActiveTexture(GL_TEXTURE2);
    qv_glMatrixMode(GL_TEXTURE);
    // Each unit has its own texture matrix, so unit 2 must be active here. Matrices are
    // column-major, so the x translation lands in element 4 * 3 + 0 = 12; y and z are 0 and leave
    // elements 13 and 14 as they were.
    qv_glTranslatef(0.5f, 0, 0);
    // Mode and active unit go back to their initial values so that the matrix element is the only
    // change left; the active unit is itself a compared value and would otherwise add a second
    // difference.
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glActiveTexture(GL_TEXTURE0);
}

void leakClipPlane() {
    const GLdouble plane[] = {0, 1, 0, -0.5};
    // GL transforms a plane by the inverse of the modelview matrix when it is set. With the
    // identity current, the stored plane is exactly (0, 1, 0, -0.5), which the expected text
    // relies on.
    qv_glClipPlane(GL_CLIP_PLANE2, plane);
}

void leakBackDiffuse() {
    const GLfloat diffuse[] = {0.1f, 0.2f, 0.3f, 1};
    // Only the back face is set. GL_FRONT_AND_BACK would change the front material too and give
    // two differences instead of one.
    qv_glMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
}

void leakClientActiveUnit() { qv_glClientActiveTexture(GL_TEXTURE3); }

// Draws with changed state and puts all of it back.
void leakNothing() {
    // One push of all attribute groups covers the line width, the blend flag and the blend
    // function set below, so the single pop restores them together.
    qv_glPushAttrib(GL_ALL_ATTRIB_BITS);
    qv_glLineWidth(5);
    qv_glEnable(GL_BLEND);
    qv_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    qv_glColor4f(1, 0, 0, 0.5f);
    qv_glBegin(GL_TRIANGLES);
    qv_glVertex2f(-1, -1);
    qv_glVertex2f(1, -1);
    qv_glVertex2f(0, 1);
    qv_glEnd();
    qv_glPopAttrib();
    qv_glColor4f(1, 1, 1, 1);  // the current colour is not part of GL_CURRENT_BIT's pop
}

TEST_F(StateLeakCheckGLTest, EachLeakIsReportedAloneAsTheCapsulesWriteIt) {
    struct Case {
        const char* routine;
        std::function<void()> leak;
        const char* label;
        const char* group;
        const char* qualifier;
        GLenum enumerant;
        // Numbers are compared as doubles without tolerance. The expected 0.1f widens to the same
        // double as the float GL holds; a plain 0.1 would not be equal to it.
        std::vector<double> before, after;
        const char* line;
    };
    const Case cases[] = {
        {"line width", leakLineWidth, "GL_LINE_WIDTH", "basic", "", GL_LINE_WIDTH, {1}, {4},
         "GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 4.000000"},
        {"spot cut-off", leakSpotCutoff, "GL_LIGHT1 GL_SPOT_CUTOFF", "light", "GL_LIGHT1", GL_SPOT_CUTOFF, {180}, {30},
         "GL_LIGHT1 GL_SPOT_CUTOFF Differs: Stored: 180.000000 vs Current State 30.000000"},
        {"unit 2's texture matrix", leakUnit2TextureMatrix, "GL_TEXTURE2_MATRIX[12]", "basic", "GL_TEXTURE2",
         GL_TEXTURE_MATRIX, {0}, {0.5},
         "GL_TEXTURE2_MATRIX[12] Differs: Stored: 0.000000 vs Current State 0.500000"},
        {"clip plane", leakClipPlane, "GL_CLIP_PLANE2", "clipPlane", "GL_CLIP_PLANE2", GL_CLIP_PLANE2, {0, 0, 0, 0},
         {0, 1, 0, -0.5},
         "GL_CLIP_PLANE2 Differs: Stored: (0.000000 0.000000 0.000000 0.000000) vs Current State (0.000000 "
         "1.000000 0.000000 -0.500000)"},
        {"back diffuse", leakBackDiffuse, "GL_BACK Diffuse Material", "material", "GL_BACK", GL_DIFFUSE,
         {0.8f, 0.8f, 0.8f, 1}, {0.1f, 0.2f, 0.3f, 1},
         "GL_BACK Diffuse Material Differs: Stored: (0.800000 0.800000 0.800000 1.000000) vs Current State "
         "(0.100000 0.200000 0.300000 1.000000)"},
        {"client active unit", leakClientActiveUnit, "GL_CLIENT_ACTIVE_TEXTURE", "basic", "",
         GL_CLIENT_ACTIVE_TEXTURE, {GL_TEXTURE0}, {GL_TEXTURE3},
         "GL_CLIENT_ACTIVE_TEXTURE Differs: Stored: 33984 vs Current State 33987"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        // Leaks are not undone between rounds: the line width is still 4 when the spot cut-off
        // case starts. A new check per round takes that state as its starting point, so only the
        // round's own leak shows.
        StateLeakCheck check;
        c.leak();
        const std::vector<StateDifference> found = check.differences();
        // The assertion ends the test when the count is wrong, so found[0] below always exists.
        ASSERT_EQ(found.size(), 1u) << check.report(found);
        const StateDifference& d = found[0];
        EXPECT_EQ(d.label, c.label);
        EXPECT_EQ(d.group, c.group);
        EXPECT_EQ(d.qualifier, c.qualifier);
        EXPECT_EQ(d.enumerant, c.enumerant);
        EXPECT_EQ(d.before, c.before);
        EXPECT_EQ(d.after, c.after);
        EXPECT_EQ(d.line, c.line);
        // Ties the parts to the whole: label, beforeText and afterText joined by the fixed words
        // must give the same line that the table spells out.
        EXPECT_EQ(d.line, d.label + " Differs: Stored: " + d.beforeText + " vs Current State " + d.afterText);
        EXPECT_EQ(check.report(), std::string(c.line) + "\n");
        EXPECT_FALSE(check.refused());
    }
    EXPECT_EQ(err_.text(), "") << "nothing printed without the switch and without a GL error";
}

TEST_F(StateLeakCheckGLTest, ARoutineThatPutsEverythingBackLeaksNothing) {
    qv_glActiveTexture(GL_TEXTURE1);  // the application's own unit, kept by the check's readings
    StateLeakCheck check;
    leakNothing();
    EXPECT_TRUE(check.differences().empty()) << check.report();
    EXPECT_EQ(check.report(), "");
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    qv_glActiveTexture(GL_TEXTURE0);
}

TEST_F(StateLeakCheckGLTest, IgnoredLabelsAndGroupsAreLeftOut) {
    // Unit 2 samples a texture of its own: the default texture is every unit's.
    GLuint texture = 0;
    qv_glGenTextures(1, &texture);
    qv_glActiveTexture(GL_TEXTURE2);
    qv_glBindTexture(GL_TEXTURE_2D, texture);
    qv_glActiveTexture(GL_TEXTURE0);
    StateLeakCheck check;
    // The result tells whether the name matched anything. A label without its index stands for all
    // its elements, here GL_CURRENT_COLOR[0] to [3].
    EXPECT_TRUE(check.ignoreLabel("GL_CURRENT_COLOR")) << "the four elements";
    // A group can be named by its qualifier, as here, or by its group name, as with "material"
    // below.
    EXPECT_TRUE(check.ignoreGroup("GL_TEXTURE2")) << "everything of unit 2";
    EXPECT_TRUE(check.ignoreGroup("material"));
    EXPECT_FALSE(check.ignoreLabel("GL_CURRENT_COLO")) << "a label's start is not a label";
    EXPECT_FALSE(check.ignoreLabel("GL_NO_SUCH_STATE"));
    EXPECT_FALSE(check.ignoreGroup("GL_TEXTURE9"));
    // Basic values carry an empty qualifier, so an empty name that matched it would silently leave
    // all of them out.
    EXPECT_FALSE(check.ignoreGroup(""));

    // Alpha stays at its initial 1, so only elements 0 to 2 differ from white; the unfiltered list
    // below therefore has no GL_CURRENT_COLOR[3].
    qv_glColor4f(0.5f, 0.25f, 0.125f, 1);
    leakUnit2TextureMatrix();
    qv_glActiveTexture(GL_TEXTURE2);
    qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    qv_glActiveTexture(GL_TEXTURE0);
    leakBackDiffuse();
    leakLineWidth();
    const std::vector<StateDifference> found = check.differences();
    ASSERT_EQ(found.size(), 1u) << check.report(found);
    EXPECT_EQ(found[0].label, "GL_LINE_WIDTH");

    // A second check built from the first one's stored reading compares the same two states but
    // has no ignore list, so it shows all seven differences, including the six left out above.
    StateLeakCheck unfiltered(check.before());
    std::vector<std::string> labels;
    for (const StateDifference& d : unfiltered.differences()) labels.push_back(d.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"GL_CURRENT_COLOR[0]", "GL_CURRENT_COLOR[1]", "GL_CURRENT_COLOR[2]",
                                                "GL_LINE_WIDTH", "GL_TEXTURE2_MATRIX[12]", "GL_BACK Diffuse Material",
                                                "Tex Unit 2: GL_TEXTURE_WRAP_S[i]"}))
        << "in the capsules' order";
    qv_glDeleteTextures(1, &texture);
}

// Each thread's check reads its own context: a line width one thread leaves
// is not seen by the other's.
TEST_F(StateLeakCheckGLTest, ThreadsWithTheirOwnContextsCheckTheirOwnState) {
    // Sized before the threads start, so each thread writes only its own string and no lock is
    // needed.
    std::vector<std::string> lines(2);
    onThreadsWithOwnContexts(2, defaultContextOptions(), [&](int index) {
        StateLeakCheck check;
        // Thread 0 leaves a width of 2 and thread 1 a width of 3; different values would expose a
        // check that read the other thread's context.
        qv_glLineWidth(2.0f + index);
        lines[index] = check.report();
    });
    EXPECT_EQ(lines[0], "GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 2.000000\n");
    EXPECT_EQ(lines[1], "GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 3.000000\n");
    ASSERT_TRUE(context().makeCurrent());
}

TEST_F(StateLeakCheckGLTest, WithoutACurrentContextTheCheckIsRefused) {
    HeadlessContext::releaseCurrent();
    StateLeakCheck check;
    EXPECT_TRUE(check.refused());
    EXPECT_TRUE(check.differences().empty());
    EXPECT_NE(check.report().find("nothing was compared"), std::string::npos) << check.report();
    // All of standard error is compared after the check has been queried, so the line may be
    // written once only, when the check is built, and not again by differences() or report().
    EXPECT_EQ(err_.text(), "qvGL::StateSnapshot::capture(): no GL context is current on this thread; nothing is read\n");
    ASSERT_TRUE(context().makeCurrent());
}

// Inherits the unset switch and the captured standard error, and changes only the kind of context
// the tests run on.
class StateLeakCheckCoreProfileGLTest : public StateLeakCheckGLTest {
protected:
    HeadlessContext::Options contextOptions() const override { return coreProfileContextOptions(); }
};

TEST_F(StateLeakCheckCoreProfileGLTest, ACoreProfileIsRefusedWithOneLine) {
    StateLeakCheck check;
    EXPECT_TRUE(check.refused());
    EXPECT_TRUE(check.differences().empty());
    // A refused check holds no values, so even a label that is known on a compatibility context
    // matches nothing.
    EXPECT_FALSE(check.ignoreLabel("GL_LINE_WIDTH"));
    EXPECT_NE(check.report().find("nothing was compared"), std::string::npos) << check.report();
    EXPECT_EQ(err_.text(),
              "qvGL::StateSnapshot::capture(): the current context is a core profile, which has no fixed-function "
              "state; nothing is read or changed\n");
}

}  // namespace
}  // namespace qvGL::test

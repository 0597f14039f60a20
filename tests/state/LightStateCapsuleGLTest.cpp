// SPDX-License-Identifier: MIT
// The light capsule on a real Mesa context (GL_MAX_LIGHTS 8): what it prints,
// the one line a change makes, what a reset puts back, its error lines, and
// that without TOLVEN_DEBUG its operations leave everything alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/LightStateCapsule.h>

#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "OutputLines.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

using ::testing::Contains;

// A value GL accepts neither as a light nor as a light parameter, used to provoke an invalid
// enumerant error.
constexpr GLenum kNotAnEnum = 0xFFFF;

// The frame of every comparison. With a single difference its line stands between these two.
const std::string kStarting = "Starting Standard OpenGL1.1 glGetLight() Comparisons:\n";
const std::string kFinished = "Finished Standard OpenGL1.1 glGetLight() Comparisons.\n";

class LightStateCapsuleGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before GL is queried.
        if (IsSkipped()) return;
        // The tests count on 8 * 10 = 80 lines and index into them, so another number of lights
        // stops the test at once.
        ASSERT_EQ(integer(GL_MAX_LIGHTS), 8) << "the expected texts assume Mesa's eight lights";
    }
    // Constructed before SetUp and the test body, so the switch is set by the time a test builds
    // its capsule.
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    StderrCapture err_;
};

TEST_F(LightStateCapsuleGLTest, PrintsTenLinesPerLightWithTheLiveValues) {
    const GLfloat ambient[] = {0.1f, 0.2f, 0.3f, 0.4f};
    qv_glLightfv(GL_LIGHT5, GL_AMBIENT, ambient);
    qv_glLightf(GL_LIGHT5, GL_SPOT_EXPONENT, 7);
    LightStateCapsule capsule;
    // This reads the context directly and needs no capture first.
    capsule.printCurrentLightState();
    // The text is kept because the capture is cleared later and the stored values must print
    // exactly the same.
    const std::string printed = err_.text();
    std::vector<std::string> lines = linesOf(printed);
    ASSERT_EQ(lines.size(), 80u);
    // Light 0 is the one light whose diffuse and specular colours start out white; GL starts the
    // others with black.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10),
              (std::vector<std::string>{"GL_LIGHT0 GL_AMBIENT : (0.000000 0.000000 0.000000 1.000000)\n",
                                        "GL_LIGHT0 GL_DIFFUSE : (1.000000 1.000000 1.000000 1.000000)\n",
                                        "GL_LIGHT0 GL_SPECULAR : (1.000000 1.000000 1.000000 1.000000)\n",
                                        "GL_LIGHT0 GL_POSITION : (0.000000 0.000000 1.000000 0.000000)\n",
                                        "GL_LIGHT0 GL_SPOT_DIRECTION : (0.000000 0.000000 -1.000000)\n",
                                        "GL_LIGHT0 GL_SPOT_EXPONENT: 0.000000\n",
                                        "GL_LIGHT0 GL_SPOT_CUTOFF: 180.000000\n",
                                        "GL_LIGHT0 GL_CONSTANT_ATTENUATION: 1.000000\n",
                                        "GL_LIGHT0 GL_LINEAR_ATTENUATION: 0.000000\n",
                                        "GL_LIGHT0 GL_QUADRATIC_ATTENUATION: 0.000000\n"}));
    EXPECT_EQ(lines[50], "GL_LIGHT5 GL_AMBIENT : (0.100000 0.200000 0.300000 0.400000)\n");
    EXPECT_EQ(lines[55], "GL_LIGHT5 GL_SPOT_EXPONENT: 7.000000\n");
    EXPECT_EQ(lines[79], "GL_LIGHT7 GL_QUADRATIC_ATTENUATION: 0.000000\n");

    // Captured and current values go through the same lines, so after a capture the two printouts
    // must be identical.
    capsule.captureLightState();
    err_.clear();
    capsule.printCapturedLightState();
    EXPECT_EQ(err_.text(), printed);
}

TEST_F(LightStateCapsuleGLTest, BuiltWithoutAContextItHandlesNoLight) {
    // The context is released before the capsule is built, so the constructor has no driver to ask
    // for the number of lights.
    HeadlessContext::releaseCurrent();
    LightStateCapsule capsule;
    // The context comes back only after construction. The count stays 0 even so, since the
    // operations do not ask for it again.
    ASSERT_TRUE(context().makeCurrent());
    EXPECT_EQ(capsule.stored.numberOfLights, 0);
    EXPECT_EQ(capsule.current.numberOfLights, 0);
    capsule.captureLightState();
    capsule.printCapturedLightState();
    capsule.printCurrentLightState();
    capsule.resetLightState();
    EXPECT_EQ(err_.text(), "");
    capsule.compareToLightState();
    EXPECT_EQ(err_.text(), kStarting + kFinished);
}

TEST_F(LightStateCapsuleGLTest, WithoutTheSwitchNothingIsCapturedPrintedOrReset) {
    LightStateCapsule capsule;
    // The change is made while the switch is still set and after the capsule is built, so the
    // skipped capture and the skipped reset each leave a visible trace: 180 in the record and 45
    // in GL.
    qv_glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 45);
    {
        // The switch is off for this block only; the comparison after it writes again.
        ScopedEnvironment off("TOLVEN_DEBUG", nullptr);
        capsule.captureLightState();
        capsule.printCapturedLightState();
        capsule.printCurrentLightState();
        capsule.compareToLightState();
        capsule.resetLightState();
        EXPECT_EQ(err_.text(), "");
    }
    GLfloat cutoff = 0;
    qv_glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, &cutoff);
    EXPECT_EQ(cutoff, 45.0f) << "the reset did nothing";
    // So the comparison is against the constructor's values.
    EXPECT_EQ(capsule.stored.spotCutoff[2], 180.0f);
    // The cut-off was never captured, so the stored 180 now meets the live 45. Only this line is
    // asked for, whatever else the comparison writes.
    capsule.compareToLightState();
    EXPECT_THAT(linesOf(err_.text()),
                Contains("GL_LIGHT2 GL_SPOT_CUTOFF Differs: Stored: 180.000000 vs Current State 45.000000\n"));
}

// One case: a name for the failure trace, the GL calls that make the change and the exact line it
// must cause.
struct OneChange {
    const char* what;
    std::function<void()> change;
    const char* line;
};

TEST_F(LightStateCapsuleGLTest, OneChangeWritesOneLineStoredValueFirst) {
    const OneChange cases[] = {
        {"spot cut-off", [] { qv_glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 45); },
         "GL_LIGHT2 GL_SPOT_CUTOFF Differs: Stored: 180.000000 vs Current State 45.000000\n"},
        {"position",
         [] {
             const GLfloat position[] = {1, 2, 3, 1};
             qv_glLightfv(GL_LIGHT7, GL_POSITION, position);
         },
         "GL_LIGHT7 GL_POSITION Differs: Stored: (0.000000 0.000000 1.000000 0.000000) vs Current State "
         "(1.000000 2.000000 3.000000 1.000000)\n"},
        {"spot direction",
         [] {
             const GLfloat direction[] = {0, 1, 0};
             qv_glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, direction);
         },
         "GL_LIGHT1 GL_SPOT_DIRECTION Differs: Stored: (0.000000 0.000000 -1.000000) vs Current State "
         "(0.000000 1.000000 0.000000)\n"},
        {"one component of a colour",
         [] {
             // Only the third component changes, yet the line shows all four values of both sides,
             // since a parameter is compared and written as a whole.
             const GLfloat specular[] = {1, 1, 0.5f, 1};
             qv_glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
         },
         "GL_LIGHT0 GL_SPECULAR Differs: Stored: (1.000000 1.000000 1.000000 1.000000) vs Current State "
         "(1.000000 1.000000 0.500000 1.000000)\n"},
        {"attenuation", [] { qv_glLightf(GL_LIGHT4, GL_QUADRATIC_ATTENUATION, 0.25f); },
         "GL_LIGHT4 GL_QUADRATIC_ATTENUATION Differs: Stored: 0.000000 vs Current State 0.250000\n"},
    };
    LightStateCapsule capsule;
    // One capture serves all the cases, so it has to come before the first change.
    capsule.captureLightState();
    for (const OneChange& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        err_.clear();
        capsule.compareToLightState();
        EXPECT_EQ(err_.text(), kStarting + c.line + kFinished);
        // The reset undoes this case's change. Without it the next comparison would write this
        // line again beside its own.
        capsule.resetLightState();
    }
}

TEST_F(LightStateCapsuleGLTest, ResetPutsBackLightsSetUnderAnotherModelview) {
    // Set under a rotation and translation: GL keeps them in eye coordinates.
    qv_glMatrixMode(GL_MODELVIEW);
    // The rotation is applied first and the translation after it: position (1, 0, 0) turns to (0,
    // 1, 0) and moves to (1, 3, 3). The spot direction turns to (0, 1, 0) and is not moved.
    qv_glTranslatef(1, 2, 3);
    qv_glRotatef(90, 0, 0, 1);
    const GLfloat position[] = {1, 0, 0, 1};
    const GLfloat direction[] = {1, 0, 0};
    const GLfloat ambient[] = {0.25f, 0.5f, 0.75f, 1};
    qv_glLightfv(GL_LIGHT3, GL_POSITION, position);
    qv_glLightfv(GL_LIGHT3, GL_SPOT_DIRECTION, direction);
    qv_glLightfv(GL_LIGHT3, GL_AMBIENT, ambient);
    qv_glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, 30);
    qv_glLightf(GL_LIGHT3, GL_SPOT_EXPONENT, 2);
    qv_glLightf(GL_LIGHT3, GL_LINEAR_ATTENUATION, 0.5f);
    // With the identity back, the reset further down hands the stored eye coordinates to GL
    // without transforming them a second time.
    qv_glLoadIdentity();

    LightStateCapsule capsule;
    capsule.captureLightState();
    const GLfloat other[] = {9, 9, 9, 0};
    // Light 3 has its own values and light 6 still has GL's defaults, so the reset must restore
    // both kinds.
    for (GLenum light : {GL_LIGHT3, GL_LIGHT6}) {
        for (GLenum pname : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION, GL_SPOT_DIRECTION}) {
            qv_glLightfv(light, pname, other);
        }
        for (GLenum pname : {GL_SPOT_EXPONENT, GL_SPOT_CUTOFF, GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION,
                             GL_QUADRATIC_ATTENUATION}) {
            // 60 is accepted by all five parameters: a cut-off may be 0 to 90 or 180, an exponent
            // 0 to 128, and an attenuation any value that is not negative. A rejected value would
            // leave the old one and prove nothing.
            qv_glLightf(light, pname, 60);
        }
    }
    capsule.resetLightState();
    err_.clear();
    capsule.compareToLightState();
    EXPECT_EQ(err_.text(), kStarting + kFinished);

    // The stored eye coordinates go to GL as they are, so a reset under a
    // translation moves the point light once more; directions stay.
    qv_glTranslatef(1, 0, 0);
    capsule.resetLightState();
    qv_glLoadIdentity();
    err_.clear();
    capsule.compareToLightState();
    EXPECT_EQ(err_.text(), kStarting +
                               "GL_LIGHT3 GL_POSITION Differs: Stored: (1.000000 3.000000 3.000000 1.000000) vs "
                               "Current State (2.000000 3.000000 3.000000 1.000000)\n" +
                               kFinished);
}

TEST_F(LightStateCapsuleGLTest, GetAndSetWriteTheirOwnErrorLines) {
    GLfloat values[4] = {-1, -1, -1, -1};
    // The light is valid and the parameter name is not, so GL refuses the query and reports an
    // invalid enumerant.
    LightStateCapsule::getGLFloatLightState(GL_LIGHT0, kNotAnEnum, values);
    EXPECT_EQ(values[0], -1) << "a rejected query leaves the storage";
    GLfloat cutoff = 200;  // above 90 and not 180
    LightStateCapsule::setGLFloatLightState(GL_LIGHT1, GL_SPOT_CUTOFF, &cutoff);
    // This call bypasses the capsule and leaves its error pending. The next static operation finds
    // it with its leading probe and reports it as "before", separate from the errors of its own
    // call.
    qv_glLightf(kNotAnEnum, GL_SPOT_CUTOFF, 1);
    LightStateCapsule::getGLFloatLightState(GL_LIGHT0, GL_AMBIENT, values);
    EXPECT_EQ(err_.text(), "GL Error After glGetLight: invalid enumerant\n"
                           "GL Error After glLight: invalid value\n"
                           "GL Error before glGetLight: invalid enumerant\n");
    // The default ambient alpha of 1 has replaced the -1, so the pending error was reported and
    // the query still went ahead.
    EXPECT_EQ(values[3], 1) << "the query is made after an earlier error";
}

}  // namespace
}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// The clip-plane capsule on a real Mesa context: its six lines, the one line
// a changed plane makes, what a reset puts back and its error lines.

#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/ClipPlaneStateCapsule.h>

#include <string>

#include "GLTest.h"
#include "OutputLines.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

// A comparison writes these two lines even if nothing differs, so their bare concatenation is the
// expected text for an unchanged state.
const std::string kStarting = "Starting Standard OpenGL1.1 glGetClipPlane() Comparisons:\n";
const std::string kFinished = "Finished Standard OpenGL1.1 glGetClipPlane() Comparisons.\n";

// The members are constructed before SetUp and the test body run, so the switch is already set and
// standard error already captured when a test builds its capsule.
class ClipPlaneStateCapsuleGLTest : public GLTest {
protected:
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    StderrCapture err_;
};

TEST_F(ClipPlaneStateCapsuleGLTest, PrintsOneLinePerPlane) {
    // These values are exact in binary, and the modelview is still the identity, so GL returns
    // them unchanged and they print without rounding.
    const GLdouble plane[] = {0.5, -1, 2, 0.25};
    qv_glClipPlane(GL_CLIP_PLANE4, plane);
    ClipPlaneStateCapsule capsule;
    // Printing the captured record does not query GL: plane 4 is already set in the context, yet
    // its line shows the record's zeros.
    capsule.printCapturedClipPlaneState();
    EXPECT_EQ(linesStartingWith(err_.text(), "GL_CLIP_PLANE").size(), 6u);
    EXPECT_EQ(linesOf(err_.text())[4], "GL_CLIP_PLANE4 : (0.000000 0.000000 0.000000 0.000000)\n")
        << "a fresh record is all zero";
    err_.clear();
    capsule.printCurrentClipPlaneState();
    EXPECT_EQ(err_.text(), "GL_CLIP_PLANE0 : (0.000000 0.000000 0.000000 0.000000)\n"
                           "GL_CLIP_PLANE1 : (0.000000 0.000000 0.000000 0.000000)\n"
                           "GL_CLIP_PLANE2 : (0.000000 0.000000 0.000000 0.000000)\n"
                           "GL_CLIP_PLANE3 : (0.000000 0.000000 0.000000 0.000000)\n"
                           "GL_CLIP_PLANE4 : (0.500000 -1.000000 2.000000 0.250000)\n"
                           "GL_CLIP_PLANE5 : (0.000000 0.000000 0.000000 0.000000)\n");
}

TEST_F(ClipPlaneStateCapsuleGLTest, AChangedPlaneWritesOneLine) {
    ClipPlaneStateCapsule capsule;
    capsule.captureClipPlaneState();
    // Compared right after the capture, stored and current values agree, which leaves only the
    // frame.
    capsule.compareToClipPlaneState();
    EXPECT_EQ(err_.text(), kStarting + kFinished);

    const GLdouble plane[] = {1, 2, 3, 4};
    qv_glClipPlane(GL_CLIP_PLANE3, plane);
    err_.clear();
    capsule.compareToClipPlaneState();
    EXPECT_EQ(err_.text(), kStarting +
                               "GL_CLIP_PLANE3 Differs: Stored: (0.000000 0.000000 0.000000 0.000000) vs Current "
                               "State (1.000000 2.000000 3.000000 4.000000)\n" +
                               kFinished);
}

TEST_F(ClipPlaneStateCapsuleGLTest, ResetPutsBackPlanesSetUnderAnotherModelview) {
    // GL keeps the equations in eye coordinates.
    qv_glMatrixMode(GL_MODELVIEW);
    // GL multiplies a plane by the inverse of the modelview matrix when it is set. Under a
    // translation of 2 along z, plane (0, 0, 1, 0) gets the fourth coefficient 0 - 1 * 2 = -2,
    // while (1, 0, 0, 3) has no z part and stays as it is.
    qv_glTranslatef(0, 0, 2);
    const GLdouble a[] = {0, 0, 1, 0};
    const GLdouble b[] = {1, 0, 0, 3};
    qv_glClipPlane(GL_CLIP_PLANE0, a);
    qv_glClipPlane(GL_CLIP_PLANE5, b);
    // The identity must be back before the reset, because glClipPlane transforms the stored
    // equations again. Under the old translation the -2 would become -4.
    qv_glLoadIdentity();
    ClipPlaneStateCapsule capsule;
    capsule.captureClipPlaneState();
    EXPECT_EQ(capsule.stored.equation[0][3], -2.0) << "the translation is in the stored plane";

    // All six planes are overwritten, the four untouched ones too, so a reset that skipped one
    // would show as a difference.
    const GLdouble other[] = {7, 7, 7, 7};
    for (GLenum plane = GL_CLIP_PLANE0; plane <= GL_CLIP_PLANE5; ++plane) qv_glClipPlane(plane, other);
    capsule.resetClipPlaneState();
    capsule.compareToClipPlaneState();
    EXPECT_EQ(err_.text(), kStarting + kFinished);
}

TEST_F(ClipPlaneStateCapsuleGLTest, GetAndSetWriteTheirOwnErrorLines) {
    GLdouble equation[4] = {5, 5, 5, 5};
    // A light name is no clip plane, so GL rejects both calls with an invalid enumerant. Each
    // static operation collects its own error, which is why the second line does not report the
    // first one again.
    ClipPlaneStateCapsule::getGLDoubleClipPlaneState(GL_LIGHT0, equation);
    ClipPlaneStateCapsule::setGLDoubleClipPlaneState(GL_LIGHT0, equation);
    EXPECT_EQ(err_.text(), "GL Error After glGetClipPlane: invalid enumerant\n"
                           "GL Error After glClipPlane: invalid enumerant\n");
    // The rejected query has not written to the caller's array.
    EXPECT_EQ(equation[0], 5);
}

TEST_F(ClipPlaneStateCapsuleGLTest, WithoutTheSwitchNothingHappens) {
    ClipPlaneStateCapsule capsule;
    const GLdouble plane[] = {1, 1, 1, 1};
    qv_glClipPlane(GL_CLIP_PLANE1, plane);
    // The capsule was built with the switch set and is silent once it is gone, so the switch is
    // looked up when an operation runs, not remembered from construction.
    ScopedEnvironment off("TOLVEN_DEBUG", nullptr);
    capsule.captureClipPlaneState();
    capsule.resetClipPlaneState();
    capsule.compareToClipPlaneState();
    capsule.printCapturedClipPlaneState();
    capsule.printCurrentClipPlaneState();
    EXPECT_EQ(err_.text(), "");
    // A capture would have stored 1 here, and a reset from the zero record would have cleared the
    // live plane read below. The two checks together show that neither ran.
    EXPECT_EQ(capsule.stored.equation[1][0], 0.0);
    GLdouble live[4] = {};
    qv_glGetClipPlane(GL_CLIP_PLANE1, live);
    EXPECT_EQ(live[0], 1.0);
}

}  // namespace
}  // namespace qvGL::test

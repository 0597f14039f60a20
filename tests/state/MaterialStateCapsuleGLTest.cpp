// SPDX-License-Identifier: MIT
// The material capsule on a real Mesa context: its printed lines from a
// fresh record, the one line a change makes (in the comparison's own words),
// a comparison without differences that writes nothing, what a reset puts
// back and its error lines.

#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/MaterialStateCapsule.h>

#include <functional>
#include <string>

#include "GLTest.h"
#include "OutputLines.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

// Passed as a parameter name to make GL answer with GL_INVALID_ENUM.
constexpr GLenum kNotAnEnum = 0xFFFF;

class MaterialStateCapsuleGLTest : public GLTest {
protected:
    // The switch is on for the whole of each test. A test that needs it off nests a second
    // ScopedEnvironment with a null value, as the last one does.
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    StderrCapture err_;
};

// Nothing is captured first, so the text shows the values the constructor puts in the record. It
// is compared byte for byte, spacing and brackets included, with six lines for the front and then
// six for the back.
TEST_F(MaterialStateCapsuleGLTest, AFreshRecordPrintsGLsDefaultMaterial) {
    MaterialStateCapsule capsule;
    capsule.printCapturedMaterialState();
    EXPECT_EQ(err_.text(), "GL_FRONT Ambient Material: (0.200000 0.200000 0.200000 1.000000)\n"
                           "GL_FRONT Diffuse Material: (0.800000 0.800000 0.800000 1.000000)\n"
                           "GL_FRONT Specular Material: (0.000000 0.000000 0.000000 1.000000)\n"
                           "GL_FRONT Emission Material: (0.000000 0.000000 0.000000 1.000000)\n"
                           "GL_FRONT  Shininess Material): 0.000000\n"
                           "GL_FRONT Color Indexes (glMaterial): (0.000000 0.000000 0.000000)\n"
                           "GL_BACK Ambient Material: (0.200000 0.200000 0.200000 1.000000)\n"
                           "GL_BACK Diffuse Material: (0.800000 0.800000 0.800000 1.000000)\n"
                           "GL_BACK Specular Material: (0.000000 0.000000 0.000000 1.000000)\n"
                           "GL_BACK Emission Material: (0.000000 0.000000 0.000000 1.000000)\n"
                           "GL_BACK  Shininess Material): 0.000000\n"
                           "GL_BACK Color Indexes (glMaterial): (0.000000 0.000000 0.000000)\n");
}

TEST_F(MaterialStateCapsuleGLTest, PrintCurrentReadsTheLiveMaterial) {
    const GLfloat emission[] = {0.5f, 0.25f, 0, 1};
    // Emission and shininess are the pair whose printing order differs from GL's reading order, so
    // setting one on each face checks the order as well as the values.
    qv_glMaterialfv(GL_BACK, GL_EMISSION, emission);
    qv_glMaterialf(GL_FRONT, GL_SHININESS, 12);
    MaterialStateCapsule capsule;
    capsule.printCurrentMaterialState();
    auto lines = linesOf(err_.text());
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[4], "GL_FRONT  Shininess Material): 12.000000\n");
    EXPECT_EQ(lines[9], "GL_BACK Emission Material: (0.500000 0.250000 0.000000 1.000000)\n");
}

// A change to the live material, with a label for the trace and the complete text the next
// comparison must write for it.
struct OneChange {
    const char* what;
    std::function<void()> change;
    const char* line;
};

// The text must equal the one line exactly, so a heading or closing line around it would fail, as
// would a second difference.
TEST_F(MaterialStateCapsuleGLTest, OneChangeWritesOneLineWithoutAFrame) {
    const OneChange cases[] = {
        {"back diffuse",
         [] {
             const GLfloat diffuse[] = {0.1f, 0.2f, 0.3f, 1};
             qv_glMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
         },
         "GL_BACK Diffuse Material Differs: Stored: (0.800000 0.800000 0.800000 1.000000) vs Current State "
         "(0.100000 0.200000 0.300000 1.000000)\n"},
        {"front emission",
         [] {
             const GLfloat emission[] = {0, 0, 1, 1};
             qv_glMaterialfv(GL_FRONT, GL_EMISSION, emission);
         },
         "GL_FRONT Emisson Material Differs: Stored: (0.000000 0.000000 0.000000 1.000000) vs Current State "
         "(0.000000 0.000000 1.000000 1.000000)\n"},
        {"front shininess", [] { qv_glMaterialf(GL_FRONT, GL_SHININESS, 64); },
         "GL_FRONT Shininess Material Differs: Stored: 0.000000 vs Current State 64.000000\n"},
        {"back colour indexes",
         [] {
             // GL_COLOR_INDEXES takes three values, not four. The stored 0 1 1 in the expected
             // line is what the capture read from the context, not the zeros a fresh record
             // prints.
             const GLfloat indexes[] = {1, 2, 3};
             qv_glMaterialfv(GL_BACK, GL_COLOR_INDEXES, indexes);
         },
         "GL_BACK Color Indexes (glMaterial()) Differs: Stored: (0.000000 1.000000 1.000000) vs Current State "
         "(1.000000 2.000000 3.000000)\n"},
    };
    // One capture serves all the cases, so each pass has to end with a reset. Without it the back
    // diffuse of the first case would show up again in the second one's text.
    MaterialStateCapsule capsule;
    capsule.captureMaterialState();
    capsule.compareToMaterialState();
    EXPECT_EQ(err_.text(), "") << "no difference, no line at all";
    for (const OneChange& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        err_.clear();
        capsule.compareToMaterialState();
        // An expectation and not an assertion, so after a mismatch the reset still runs and the
        // next case starts from the captured material.
        EXPECT_EQ(err_.text(), c.line);
        capsule.resetMaterialState();
    }
}

TEST_F(MaterialStateCapsuleGLTest, SeveralChangesComeInComparisonOrderFaceByFace) {
    MaterialStateCapsule capsule;
    capsule.captureMaterialState();
    // Set in GL's reading order, written emission before shininess.
    const GLfloat ambient[] = {1, 0, 0, 1};
    const GLfloat emission[] = {0, 1, 0, 1};
    // The back face is changed first, yet its line comes last. The order of the output follows the
    // comparison, front face before back, and not the order of the calls.
    qv_glMaterialfv(GL_BACK, GL_AMBIENT, ambient);
    qv_glMaterialf(GL_FRONT, GL_SHININESS, 8);
    qv_glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    capsule.compareToMaterialState();
    EXPECT_EQ(err_.text(),
              "GL_FRONT Emisson Material Differs: Stored: (0.000000 0.000000 0.000000 1.000000) vs Current State "
              "(0.000000 1.000000 0.000000 1.000000)\n"
              "GL_FRONT Shininess Material Differs: Stored: 0.000000 vs Current State 8.000000\n"
              "GL_BACK Ambient Material Differs: Stored: (0.200000 0.200000 0.200000 1.000000) vs Current State "
              "(1.000000 0.000000 0.000000 1.000000)\n");
}

TEST_F(MaterialStateCapsuleGLTest, ResetPutsBackBothFaces) {
    // Values other than GL's defaults are set before the capture, so a reset that merely restored
    // the defaults would be caught by the comparison.
    const GLfloat a[] = {0.1f, 0.2f, 0.3f, 0.4f};
    const GLfloat b[] = {0.5f, 0.6f, 0.7f, 0.8f};
    qv_glMaterialfv(GL_FRONT, GL_AMBIENT, a);
    qv_glMaterialfv(GL_BACK, GL_SPECULAR, b);
    qv_glMaterialf(GL_BACK, GL_SHININESS, 3);
    MaterialStateCapsule capsule;
    capsule.captureMaterialState();

    const GLfloat other[] = {1, 1, 1, 1};
    // Every array parameter is overwritten on both faces at once. Four floats are enough for the
    // widest of them; the colour indexes use the first three.
    for (GLenum pname : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_COLOR_INDEXES}) {
        qv_glMaterialfv(GL_FRONT_AND_BACK, pname, other);
    }
    // Shininess is a single value and is set apart from the arrays. GL accepts 0 to 128 and
    // ignores a value outside that range, so the change has to stay within it to take effect.
    qv_glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100);
    capsule.resetMaterialState();
    // The comparison reads both faces again, so its silence covers all twelve values and not only
    // the three set above.
    capsule.compareToMaterialState();
    EXPECT_EQ(err_.text(), "");
    // Read without the capsule, as a check that does not depend on its own reading and comparing:
    // the back shininess went 3, then 100, and must be 3 again.
    GLfloat shininess = 0;
    qv_glGetMaterialfv(GL_BACK, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 3.0f);
}

TEST_F(MaterialStateCapsuleGLTest, GetAndSetWriteTheirOwnErrorLines) {
    GLfloat values[4] = {};
    // GL reads one face at a time.
    MaterialStateCapsule::getGLFloatMaterialState(GL_FRONT_AND_BACK, GL_AMBIENT, values);
    // Here the face is valid and the parameter name is not. Each function reports its own error
    // under its own wording, and neither error stops the next call.
    MaterialStateCapsule::setGLFloatMaterialState(GL_FRONT, kNotAnEnum, values);
    EXPECT_EQ(err_.text(), "GL Error After glGetMaterial: invalid enumerant\n"
                           "GL Error After glMaterial : invalid enumerant\n");
}

TEST_F(MaterialStateCapsuleGLTest, WithoutTheSwitchNothingHappens) {
    MaterialStateCapsule capsule;
    // A value unlike the record's 0 exposes either leak: a capture that ran would store 5, and a
    // reset that ran from the fresh record would set GL back to 0.
    qv_glMaterialf(GL_FRONT, GL_SHININESS, 5);
    // The null value removes the variable that the fixture set, until the end of the test.
    ScopedEnvironment off("TOLVEN_DEBUG", nullptr);
    capsule.captureMaterialState();
    capsule.resetMaterialState();
    capsule.compareToMaterialState();
    capsule.printCapturedMaterialState();
    capsule.printCurrentMaterialState();
    EXPECT_EQ(err_.text(), "");
    EXPECT_EQ(capsule.stored.shininess[0], 0.0f);
    GLfloat shininess = 0;
    qv_glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 5.0f);
}

}  // namespace
}  // namespace qvGL::test

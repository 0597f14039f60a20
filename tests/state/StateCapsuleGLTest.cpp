// SPDX-License-Identifier: MIT
// The aggregate on a real Mesa context: a comparison right after a capture
// writes only the frames, a change in each capsule one line in its own
// frame, a reset puts every capsule back, and printing goes in member order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateCapsule.h>
#include <qvGL/state/StateUtility.h>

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

using ::testing::HasSubstr;

const std::string kStarting = "Starting Complete GL State Comparison:\n";
// Ends in two newlines: a blank line closes the outer frame.
const std::string kFinished = "Finished Complete GL State Comparison.\n\n";
// In each of these pairs element 0 opens the member's frame and element 1 closes it.
const std::string kBasic[] = {"Starting Standard OpenGL1.1 glGet() Comparisons:\n",
                              "Finished Standard OpenGL1.1 glGet() Comparisons.\n"};
const std::string kLight[] = {"Starting Standard OpenGL1.1 glGetLight() Comparisons:\n",
                              "Finished Standard OpenGL1.1 glGetLight() Comparisons.\n"};
const std::string kClip[] = {"Starting Standard OpenGL1.1 glGetClipPlane() Comparisons:\n",
                             "Finished Standard OpenGL1.1 glGetClipPlane() Comparisons.\n"};
const std::string kTexture[] = {
    "Starting Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons:\n",
    "Finished Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons.\n"};

// The whole comparison text with the given lines inside each member's frame
// (the material has none of its own).
std::string comparison(const std::string& basic, const std::string& light, const std::string& clip,
                       const std::string& material, const std::string& texture) {
    // The order of the pieces is the order in which the aggregate runs its members. An empty
    // argument means that the member reports no difference, which leaves its two frame lines next
    // to each other.
    return kStarting + kBasic[0] + basic + kBasic[1] + kLight[0] + light + kLight[1] + kClip[0] + clip + kClip[1] +
           material + kTexture[0] + texture + kTexture[1] + kFinished;
}

// Also the base of the core-profile fixture below, which keeps the switch and the captured
// standard error and changes only the context.
class StateCapsuleGLTest : public GLTest {
protected:
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    StderrCapture err_;
};

TEST_F(StateCapsuleGLTest, AComparisonRightAfterACaptureWritesOnlyTheFrames) {
    // An assertion on the starting point: the printing test below shows that the capsules' work
    // ends on unit 0, so the context should begin there too.
    ASSERT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    StateCapsule capsule;
    capsule.captureState();
    // A capture is silent even with the switch on. Checking here keeps any text of its own from
    // being mistaken for the comparison's.
    EXPECT_EQ(err_.text(), "");
    capsule.compareToState();
    EXPECT_EQ(err_.text(), comparison("", "", "", "", ""));
}

// One change in each member, each reported once in its own frame.
void changeOneValueOfEachMember() {
    qv_glLineWidth(3);
    // GL accepts a cutoff of 0 to 90 or exactly 180, so 45 is a legal change from the default 180.
    qv_glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 45);
    const GLdouble plane[] = {1, 2, 3, 4};
    // GL transforms a plane by the inverse of the modelview matrix current at this call. The
    // callers have not touched the matrix yet, so the equation reads back as 1 2 3 4.
    qv_glClipPlane(GL_CLIP_PLANE3, plane);
    const GLfloat diffuse[] = {0.1f, 0.2f, 0.3f, 1};
    // Only the back face is set; GL_FRONT_AND_BACK would make two lines in the comparison.
    qv_glMaterialfv(GL_BACK, GL_DIFFUSE, diffuse);
    const GLfloat color[] = {0.25f, 0.5f, 0.75f, 1};
    qv_glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
}

TEST_F(StateCapsuleGLTest, AChangeInEachMemberShowsInItsOwnFrame) {
    StateCapsule capsule;
    capsule.captureState();
    changeOneValueOfEachMember();
    capsule.compareToState();
    // The whole text is compared, so a line in the wrong frame, a repeated line or a further
    // difference fails the test, not only a missing line.
    EXPECT_EQ(err_.text(),
              comparison("GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 3.000000\n",
                         "GL_LIGHT2 GL_SPOT_CUTOFF Differs: Stored: 180.000000 vs Current State 45.000000\n",
                         "GL_CLIP_PLANE3 Differs: Stored: (0.000000 0.000000 0.000000 0.000000) vs Current State "
                         "(1.000000 2.000000 3.000000 4.000000)\n",
                         "GL_BACK Diffuse Material Differs: Stored: (0.800000 0.800000 0.800000 1.000000) vs "
                         "Current State (0.100000 0.200000 0.300000 1.000000)\n",
                         "GL_TEXTURE_ENV_COLOR Differs: Stored: (0.000000 0.000000 0.000000 0.000000) vs Current "
                         "State (0.250000 0.500000 0.750000 1.000000)\n"));
}

TEST_F(StateCapsuleGLTest, AResetPutsEveryMemberBack) {
    StateCapsule capsule;
    capsule.captureState();
    changeOneValueOfEachMember();
    // The basic state's modelview matrix goes back first, so the lights and
    // planes are put back under the matrix of capture time.
    qv_glMatrixMode(GL_MODELVIEW);
    // The translation stays in force for the light position below. GL multiplies a position by the
    // modelview matrix when it is set, so (1, 1, 1, 1) is held as (6, 1, 1, 1).
    qv_glTranslatef(5, 0, 0);
    const GLfloat position[] = {1, 1, 1, 1};
    qv_glLightfv(GL_LIGHT0, GL_POSITION, position);
    capsule.resetState();
    // The comparison reads the context again after the reset. Bare frames mean that the five
    // changed values, the matrix and the light position all match the capture.
    capsule.compareToState();
    EXPECT_EQ(err_.text(), comparison("", "", "", "", ""));
}

TEST_F(StateCapsuleGLTest, PrintingGoesInMemberOrder) {
    StateCapsule capsule;
    capsule.printCapturedState();
    // Copied now because err_ is cleared before the live state is printed.
    const std::string fresh = err_.text();
    // Zeros for the basic, clip-plane and texture records; the constructors'
    // values for lights and materials.
    const std::vector<std::string> inOrder = {
        "GL_LINE_WIDTH: 0.000000\n",
        "GL_LIGHT0 GL_DIFFUSE : (1.000000 1.000000 1.000000 1.000000)\n",
        "GL_CLIP_PLANE0 : (0.000000 0.000000 0.000000 0.000000)\n",
        "GL_FRONT Ambient Material: (0.200000 0.200000 0.200000 1.000000)\n",
        "GL_TEXTURE_ENV_MODE 0\n",
        "Tex Unit 3: GL_TEXTURE_WRAP_S[i]: 0\n",
    };
    // Each search starts just past the previous match, so a line that occurs only before its
    // predecessor is not found. That makes this a check of order and not only of presence.
    size_t at = 0;
    for (const std::string& line : inOrder) {
        size_t found = fresh.find(line, at);
        // This must stop the test: npos plus the line's length would wrap round to a small offset,
        // and the following searches would start from the wrong place.
        ASSERT_NE(found, std::string::npos) << line;
        at = found + line.size();
    }
    // Kept as the measure for the live print, which must have the same number of lines whatever
    // the values are.
    const size_t lines = linesOf(fresh).size();
    EXPECT_EQ(linesOf(fresh).back(), "Tex Unit 3: GL_TEXTURE_BORDER_COLOR: (0.000000 0.000000 0.000000 0.000000)\n");

    err_.clear();
    qv_glLineWidth(2);
    // Unit 1 is made active so that the last check has something to show: printing ends on unit 0
    // and does not return to the unit it found. Without the extension there is no other unit to
    // select.
    if (extensionExists(kMultitexture)) qv_glActiveTexture(GL_TEXTURE1);
    capsule.printCurrentState();
    const std::string live = err_.text();
    EXPECT_EQ(linesOf(live).size(), lines);
    EXPECT_THAT(live, HasSubstr("GL_LINE_WIDTH: 2.000000\n"));
    // The fresh record printed 0 for this mode, so a nonzero value can only have come from the
    // context.
    EXPECT_THAT(live, HasSubstr("GL_TEXTURE_ENV_MODE 8448\n"));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
}

TEST_F(StateCapsuleGLTest, WithoutTheSwitchNothingIsCaptured) {
    StateCapsule capsule;
    // Differs from the 0 in a fresh record, so a capture that went ahead would leave 3 in
    // stored.lineWidth.
    qv_glLineWidth(3);
    {
        // The inner block limits the removal to the five operations; the variable is back before
        // the checks below.
        ScopedEnvironment off("TOLVEN_DEBUG", nullptr);
        capsule.captureState();
        capsule.compareToState();
        capsule.printCapturedState();
        capsule.printCurrentState();
        capsule.resetState();
    }
    EXPECT_EQ(err_.text(), "");
    EXPECT_EQ(capsule.basicState.stored.lineWidth, 0.0f) << "unlike captureBasicState, nothing was read";
    GLfloat width = 0;
    qv_glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
}

// A core profile has no fixed-function state: every operation of the
// capsules and the matrix printers refuses with one line naming itself, and
// leaves no GL error and no changed state.
class StateCapsuleCoreProfileGLTest : public StateCapsuleGLTest {
protected:
    // Replaces the context options of the base fixture, so the tests of this class run on a core
    // profile.
    HeadlessContext::Options contextOptions() const override { return coreProfileContextOptions(); }
};

TEST_F(StateCapsuleCoreProfileGLTest, EveryOperationRefusesWithOneLine) {
    StateCapsule capsule;  // constructing asks no light count
    // Constructing the capsules writes nothing; the refusal lines come from the operations alone.
    EXPECT_EQ(err_.text(), "");
    EXPECT_EQ(capsule.lightState.stored.numberOfLights, 0);
    // References to the aggregate's own members. Their operations are called directly below
    // because the aggregate refuses before it reaches them, so going through it would never show
    // their own refusals.
    BasicStateCapsule& basic = capsule.basicState;
    LightStateCapsule& light = capsule.lightState;
    ClipPlaneStateCapsule& clip = capsule.clipPlaneState;
    MaterialStateCapsule& material = capsule.materialState;
    TextureStateCapsule& texture = capsule.textureState;
    struct Case {
        // The qualified name that the refusal line has to begin with, also used as the trace
        // label.
        const char* operation;
        std::function<void()> call;
    };
    // Thirty-three cases: five operations of the aggregate, five for each of its five members and
    // three matrix printers. The aggregate's cases also show that it writes one line for itself
    // and none for its members.
    const Case cases[] = {
        {"qvGL::StateCapsule::captureState()", [&] { capsule.captureState(); }},
        {"qvGL::StateCapsule::compareToState()", [&] { capsule.compareToState(); }},
        {"qvGL::StateCapsule::printCapturedState()", [&] { capsule.printCapturedState(); }},
        {"qvGL::StateCapsule::printCurrentState()", [&] { capsule.printCurrentState(); }},
        {"qvGL::StateCapsule::resetState()", [&] { capsule.resetState(); }},
        {"qvGL::BasicStateCapsule::captureBasicState()", [&] { basic.captureBasicState(); }},
        {"qvGL::BasicStateCapsule::compareToBasicState()", [&] { basic.compareToBasicState(); }},
        {"qvGL::BasicStateCapsule::printCapturedBasicState()", [&] { basic.printCapturedBasicState(); }},
        {"qvGL::BasicStateCapsule::printCurrentBasicState()", [&] { basic.printCurrentBasicState(); }},
        {"qvGL::BasicStateCapsule::resetBasicState()", [&] { basic.resetBasicState(); }},
        {"qvGL::LightStateCapsule::captureLightState()", [&] { light.captureLightState(); }},
        {"qvGL::LightStateCapsule::compareToLightState()", [&] { light.compareToLightState(); }},
        {"qvGL::LightStateCapsule::printCapturedLightState()", [&] { light.printCapturedLightState(); }},
        {"qvGL::LightStateCapsule::printCurrentLightState()", [&] { light.printCurrentLightState(); }},
        {"qvGL::LightStateCapsule::resetLightState()", [&] { light.resetLightState(); }},
        {"qvGL::ClipPlaneStateCapsule::captureClipPlaneState()", [&] { clip.captureClipPlaneState(); }},
        {"qvGL::ClipPlaneStateCapsule::compareToClipPlaneState()", [&] { clip.compareToClipPlaneState(); }},
        {"qvGL::ClipPlaneStateCapsule::printCapturedClipPlaneState()", [&] { clip.printCapturedClipPlaneState(); }},
        {"qvGL::ClipPlaneStateCapsule::printCurrentClipPlaneState()", [&] { clip.printCurrentClipPlaneState(); }},
        {"qvGL::ClipPlaneStateCapsule::resetClipPlaneState()", [&] { clip.resetClipPlaneState(); }},
        {"qvGL::MaterialStateCapsule::captureMaterialState()", [&] { material.captureMaterialState(); }},
        {"qvGL::MaterialStateCapsule::compareToMaterialState()", [&] { material.compareToMaterialState(); }},
        {"qvGL::MaterialStateCapsule::printCapturedMaterialState()", [&] { material.printCapturedMaterialState(); }},
        {"qvGL::MaterialStateCapsule::printCurrentMaterialState()", [&] { material.printCurrentMaterialState(); }},
        {"qvGL::MaterialStateCapsule::resetMaterialState()", [&] { material.resetMaterialState(); }},
        {"qvGL::TextureStateCapsule::captureTextureState()", [&] { texture.captureTextureState(); }},
        {"qvGL::TextureStateCapsule::compareToTextureState()", [&] { texture.compareToTextureState(); }},
        {"qvGL::TextureStateCapsule::printCapturedTextureState()", [&] { texture.printCapturedTextureState(); }},
        {"qvGL::TextureStateCapsule::printCurrentTextureState()", [&] { texture.printCurrentTextureState(); }},
        {"qvGL::TextureStateCapsule::resetTextureState()", [&] { texture.resetTextureState(); }},
        {"qvGL::StateUtility::printGLModelviewMatrix()", [] { StateUtility::printGLModelviewMatrix(); }},
        {"qvGL::StateUtility::printGLProjectionMatrix()", [] { StateUtility::printGLProjectionMatrix(); }},
        {"qvGL::StateUtility::printGLTextureMatrix()", [] { StateUtility::printGLTextureMatrix(2); }},
    };
    // The viewport exists in a core profile too, so it can reveal a write that got through. It is
    // set once, before the loop, to values that a reset from a never-captured record would not
    // reproduce.
    qv_glViewport(1, 2, 30, 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        err_.clear();
        c.call();
        // Equality with the full sentence also rules out a second line, such as a GL error report
        // after the refusal.
        EXPECT_EQ(err_.text(), std::string(c.operation) +
                                   ": the current context is a core profile, which has no fixed-function state; "
                                   "nothing is read or changed\n");
        // A fixed-function call on a core profile would leave GL_INVALID_OPERATION here. Reading
        // the flag also clears it, so an error in one case is not blamed on the next.
        EXPECT_EQ(qv_glGetError(), GLenum(GL_NO_ERROR));
        GLint viewport[4] = {};
        qv_glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{1, 2, 30, 40}));
    }
    // Without the switch the switched operations stay silent.
    debug_.set(nullptr);
    err_.clear();
    // One capsule operation and one matrix printer stand for the rest. With the switch off even
    // the refusal line is withheld, although the context is still a core profile.
    capsule.compareToState();
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(err_.text(), "");
}

}  // namespace
}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// The state utility on a real Mesa context: the error lines of a bracket,
// what the setters leave in GL, and the matrix printers' text.

#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>

#include <string>

#include "GLTest.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

// Drives StateUtility against a real context and compares the captured error lines, the state GL
// ends up with and the printed matrices. Errors are provoked with an enumerant GL rejects, either
// before a utility call, so that its first probe finds the error, or in the call itself, so that
// its second probe does. GL keeps an error until it is read, so the order of these steps decides
// which line is written. Matrix text is checked character by character.
constexpr GLenum kNotACap = 0xFFFF;  // no enumerant: every call with it is an invalid enum

// The switch is set, though empty, so the matrix printers write. Error lines go to the same
// captured stream, which is why tests with several steps clear it in between.
class StateUtilityGLTest : public GLTest {
protected:
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    StderrCapture err_;
};

const std::string kIdentityText =
    " 1.000000 0.000000 0.000000 0.000000\n"
    " 0.000000 1.000000 0.000000 0.000000\n"
    " 0.000000 0.000000 1.000000 0.000000\n"
    " 0.000000 0.000000 0.000000 1.000000\n\n";

TEST_F(StateUtilityGLTest, AnEarlierErrorIsReportedByTheNextBeforeLineOnly) {
    // Leaves an error pending. The getter's first probe reads and thereby clears it, so the second
    // probe finds nothing and no "After" line appears.
    qv_glEnable(kNotACap);
    GLfloat width = 0;
    StateUtility::getGLFloatStateVariable(GL_LINE_WIDTH, &width);
    EXPECT_EQ(err_.text(), "GL Error before glGet: invalid enumerant\n");
    EXPECT_EQ(width, 1.0f) << "the query is made whatever the first probe found";
}

TEST_F(StateUtilityGLTest, ARejectedQueryWritesTheAfterLineAndLeavesTheStorage) {
    // -7 here and 9 for the flag are values the query would not plausibly return, so finding them
    // again shows that the rejected call wrote nothing.
    GLint values[2] = {-7, -7};
    StateUtility::getGLIntStateVariable(kNotACap, values);
    GLboolean flag = 9;
    StateUtility::getGLBooleanStateVariable(kNotACap, &flag);
    GLdouble number = -7;
    StateUtility::getGLDoubleStateVariable(kNotACap, &number);
    EXPECT_EQ(err_.text(), "GL Error After glGet: invalid enumerant\n"
                           "GL Error After glGet: invalid enumerant\n"
                           "GL Error After glGet: invalid enumerant\n");
    EXPECT_EQ(values[0], -7);
    EXPECT_EQ(values[1], -7);
    EXPECT_EQ(flag, 9);
    EXPECT_EQ(number, -7);
}

TEST_F(StateUtilityGLTest, GettersFillEveryValueOfTheirState) {
    qv_glViewport(1, 2, 30, 40);
    GLint viewport[4] = {};
    StateUtility::getGLIntStateVariable(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 40);
    GLboolean mask[4] = {};
    // Alternating flags show that each component lands in its own element; equal flags would hide
    // a mix-up.
    qv_glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    StateUtility::getGLBooleanStateVariable(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], 1);
    EXPECT_EQ(mask[1], 0);
    EXPECT_EQ(mask[2], 1);
    GLdouble range[2] = {};
    // 0.25 and 0.75 are exact in binary, so the values can be compared without a tolerance.
    qv_glDepthRange(0.25, 0.75);
    StateUtility::getGLDoubleStateVariable(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[0], 0.25);
    EXPECT_EQ(range[1], 0.75);
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateUtilityGLTest, StateEnableDisableSetsTheFlagSilently) {
    StateUtility::stateEnableDisable(GL_BLEND, 1);
    EXPECT_TRUE(qv_glIsEnabled(GL_BLEND));
    StateUtility::stateEnableDisable(GL_BLEND, 0);
    EXPECT_FALSE(qv_glIsEnabled(GL_BLEND));
    // Dithering is on in a new context, so this call makes a real change, unlike disabling
    // something already off.
    StateUtility::stateEnableDisable(GL_DITHER, 0);
    EXPECT_FALSE(qv_glIsEnabled(GL_DITHER));
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateUtilityGLTest, StateEnableDisableLinesNameGlEnableAndTheCapInDecimal) {
    StateUtility::stateEnableDisable(kNotACap, 0);
    // The line says glEnable although the value 0 asks for a disable: both directions share one
    // text. 65535 is 0xFFFF in decimal.
    EXPECT_EQ(err_.text(), "GL Error After glEnable: invalid enumerant. (called Enable on 65535)\n");
    err_.clear();
    qv_glEnable(kNotACap);
    StateUtility::stateEnableDisable(GL_BLEND, 0);
    // The cap named is that of the current call, 3042 for GL_BLEND, not that of the earlier call
    // which caused the error.
    EXPECT_EQ(err_.text(), "GL Error before glEnable: invalid enumerant.  (called Enable on 3042)\n");
}

TEST_F(StateUtilityGLTest, LoadMatrixSetsTheMatrixOfModeAndLeavesRestoreModeCurrent) {
    float m[16];
    // Gives 0.5, 1, 1.5 and so on up to 8. All elements differ, so a transposed or shifted matrix
    // would show, and halves are exact in a float, so equality can be tested directly.
    for (int i = 0; i < 16; ++i) m[i] = float(i + 1) * 0.5f;
    qv_glMatrixMode(GL_TEXTURE);
    qv_glScalef(3, 3, 3);  // loaded over, not multiplied into
    StateUtility::loadMatrix(GL_TEXTURE, m, GL_PROJECTION);
    StateUtility::loadMatrix(GL_MODELVIEW, m, GL_PROJECTION);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_PROJECTION);
    for (GLenum query : {GL_MODELVIEW_MATRIX, GL_TEXTURE_MATRIX}) {
        GLfloat got[16] = {};
        qv_glGetFloatv(query, got);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], m[i]) << "element " << i << " of 0x" << std::hex << query;
    }
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateUtilityGLTest, LoadMatrixLines) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    qv_glEnable(kNotACap);
    StateUtility::loadMatrix(GL_PROJECTION, m, GL_MODELVIEW);
    // 5889 is GL_PROJECTION, the matrix being loaded. Only the line before the call names the
    // matrix; the one after it, checked below, does not.
    EXPECT_EQ(err_.text(), "GL Error before glMatrixMult: invalid enumerant (called for Matrix: 5889)\n");
    err_.clear();
    // The load itself succeeds and only the final mode change is rejected, so the mode stays at
    // GL_MODELVIEW, the one selected for loading.
    StateUtility::loadMatrix(GL_MODELVIEW, m, int(kNotACap));
    EXPECT_EQ(err_.text(), "GL Error After glMatrixMult: invalid enumerant\n");
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW) << "a rejected restore mode leaves the mode";
}

TEST_F(StateUtilityGLTest, LoadMatrixWithANullMatrixLeavesItToGL) {
    StateUtility::loadMatrix(GL_MODELVIEW, nullptr, GL_MODELVIEW);
    qv_glGetError();  // whatever GL made of it
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(StateUtilityGLTest, PrintersWriteTheMatrixRowByRow) {
    // Column-major: element 4c + r is row r, column c, so rows show the translation last.
    qv_glMatrixMode(GL_MODELVIEW);
    qv_glTranslatef(2, 3, 4);
    qv_glMatrixMode(GL_TEXTURE);  // the mode plays no part
    StateUtility::printGLModelviewMatrix();
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(err_.text(), "ModelView Matrix:\n"
                           " 1.000000 0.000000 0.000000 2.000000\n"
                           " 0.000000 1.000000 0.000000 3.000000\n"
                           " 0.000000 0.000000 1.000000 4.000000\n"
                           " 0.000000 0.000000 0.000000 1.000000\n\n"
                           "Projection Matrix:\n" + kIdentityText);
}

TEST_F(StateUtilityGLTest, PrintGLTextureMatrixPrintsTheUnitAskedForAndKeepsTheActiveUnit) {
    for (int unit = 1; unit <= 3; ++unit) {
        qv_glActiveTexture(GL_TEXTURE0 + unit);
        qv_glMatrixMode(GL_TEXTURE);
        // Marks each unit by its first element: unit 1 gets 2, unit 2 gets 3 and unit 3 gets 4,
        // while unit 0 keeps the identity's 1. The first printed row then tells which unit was
        // read.
        qv_glScalef(float(unit + 1), 1, 1);
    }
    // Unit 2 stays active throughout, so a printer that ignored its argument, or left another unit
    // active, would be caught.
    qv_glActiveTexture(GL_TEXTURE2);
    struct Case {
        int unit;
        const char* firstRow;
    };
    // The last three units, 7, -1 and 4, lie outside 0 to 3 and are expected to print unit 0's
    // matrix, with a first element of 1.
    const Case cases[] = {
        {0, " 1.000000 0.000000 0.000000 0.000000\n"}, {1, " 2.000000 0.000000 0.000000 0.000000\n"},
        {2, " 3.000000 0.000000 0.000000 0.000000\n"}, {3, " 4.000000 0.000000 0.000000 0.000000\n"},
        {7, " 1.000000 0.000000 0.000000 0.000000\n"}, {-1, " 1.000000 0.000000 0.000000 0.000000\n"},
        {4, " 1.000000 0.000000 0.000000 0.000000\n"},
    };
    for (const Case& c : cases) {
        err_.clear();
        StateUtility::printGLTextureMatrix(c.unit);
        std::string text = err_.text();
        // The heading is 16 characters with its newline. A row is 37: a leading space, four
        // numbers of 8 characters, three spaces between them and a newline. With the closing blank
        // line the whole text is 16 + 4 * 37 + 1 = 165 characters.
        EXPECT_EQ(text.substr(0, 16), "Texture Matrix:\n") << "unit " << c.unit;
        EXPECT_EQ(text.substr(16, 37), c.firstRow) << "unit " << c.unit;
        EXPECT_EQ(text.size(), 16 + 4 * 37 + 1u) << "unit " << c.unit;
        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2) << "unit " << c.unit;
    }
}

TEST_F(StateUtilityGLTest, TheSwitchIsReadAtEveryCall) {
    debug_.set(nullptr);
    StateUtility::printGLModelviewMatrix();
    StateUtility::printGLProjectionMatrix();
    StateUtility::printGLTextureMatrix(0);
    EXPECT_EQ(err_.text(), "");
    debug_.set("");
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(err_.text(), "Projection Matrix:\n" + kIdentityText);
    debug_.set(nullptr);
    StateUtility::printGLProjectionMatrix();
    // Standard error was not cleared, so the same text as before means that the last call added
    // nothing.
    EXPECT_EQ(err_.text(), "Projection Matrix:\n" + kIdentityText);
}

}  // namespace
}  // namespace qvGL::test

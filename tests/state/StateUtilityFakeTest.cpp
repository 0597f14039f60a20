// SPDX-License-Identifier: MIT
// What only the fake driver shows of the state utility: the exact calls of
// each bracket with their arguments to the bit (null storage included), the
// text for an error code without one, and printers that make no call
// at all while TOLVEN_DEBUG is absent.

#include <gtest/gtest.h>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>
#include <qvGL/state/detail/ErrorBracket.h>
#include <qvGL/state/detail/GLErrorTexts.h>

#include <string>
#include <vector>

#include "../../tools/StandardError.h"
#include "CapsuleCalls.h"
#include "FakeDriverTest.h"

// One code gets a text longer than the error buffer, the others the library's own.
constexpr GLenum kLongTextCode = 0x9998;
// Replaces the library's error text lookup while a test runs. The long string is static because
// the caller gets a bare pointer into it, which must stay valid after the return; all other codes
// go on to glErrorText.
const char* textWithOneLongOne(unsigned int error) {
    static const std::string longText = std::string(1500, 'x');
    if (error == kLongTextCode) return longText.c_str();
    return qvGL::detail::glErrorText(error);
}

namespace fakegl {
namespace {

using qvGL::StateUtility;
using qvGL::tools::ScopedEnvironment;
using qvGL::tools::StderrCapture;

// The index counts capsuleCalls(), not calls(). at() throws when fewer calls were recorded, so a
// short list fails the test instead of being read past its end.
std::vector<Argument> argsOf(size_t index) { return capsuleCalls().at(index).args; }

// Prepares a resolved driver, swaps in the long error text and starts each test with empty
// records, the switch unset and standard error captured.
class StateUtilityFakeTest : public ResolvedDriverTest {
protected:
    // GL 1.3: the multitexture capability, fixed here once for the process.
    void scriptDriver() override { setString(GL_VERSION, "1.3"); }
    void SetUp() override {
        ResolvedDriverTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be looked for here before going on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(qvGL::extensionExists(qvGL::kMultitexture));
        // The lookup is a pointer shared by the whole process. TearDown has to put the library's
        // own function back, or later tests would get this one.
        qvGL::detail::errorTextLookup = textWithOneLongOne;
        // Comes last so that calls made during set-up are not counted; the tests compare complete
        // call lists by index.
        clearRecords();
    }
    void TearDown() override {
        qvGL::detail::errorTextLookup = qvGL::detail::glErrorText;
        ResolvedDriverTest::TearDown();
    }
    ScopedEnvironment debug_{"TOLVEN_DEBUG", nullptr};
    StderrCapture err_;
};

TEST_F(StateUtilityFakeTest, GettersForwardTheStoragePointerBetweenTwoProbes) {
    GLint i = 0;
    GLboolean b = 0;
    GLfloat f = 0;
    GLdouble d = 0;
    StateUtility::getGLIntStateVariable(GL_LINE_WIDTH, &i);
    StateUtility::getGLBooleanStateVariable(GL_BLEND, &b);
    StateUtility::getGLFloatStateVariable(GL_FOG_COLOR, &f);
    StateUtility::getGLDoubleStateVariable(GL_DEPTH_RANGE, &d);
    // A null pointer goes to GL as it is; the library itself never touches it.
    StateUtility::getGLIntStateVariable(GL_FOG_MODE, nullptr);
    // Five getters at three calls each make 15 names: probe, query, probe. The query of getter k,
    // counted from 0, is therefore at index 3k + 1, which gives the indexes 1, 4, 7, 10 and 13
    // used below.
    EXPECT_EQ(callNames(), (std::vector<std::string>{
                               "glGetError", "glGetIntegerv", "glGetError", "glGetError", "glGetBooleanv",
                               "glGetError", "glGetError", "glGetFloatv", "glGetError", "glGetError",
                               "glGetDoublev", "glGetError", "glGetError", "glGetIntegerv", "glGetError"}));
    EXPECT_EQ(argsOf(1), (std::vector<Argument>{int32(GL_LINE_WIDTH), pointer(&i)}));
    EXPECT_EQ(argsOf(4), (std::vector<Argument>{int32(GL_BLEND), pointer(&b)}));
    EXPECT_EQ(argsOf(7), (std::vector<Argument>{int32(GL_FOG_COLOR), pointer(&f)}));
    EXPECT_EQ(argsOf(10), (std::vector<Argument>{int32(GL_DEPTH_RANGE), pointer(&d)}));
    EXPECT_EQ(argsOf(13), (std::vector<Argument>{int32(GL_FOG_MODE), pointer(nullptr)}));
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateUtilityFakeTest, StateEnableDisableChoosesByZero) {
    // 2 rather than 1 shows that any value other than zero enables.
    StateUtility::stateEnableDisable(GL_FOG, 2);
    StateUtility::stateEnableDisable(GL_FOG, 0);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glEnable", "glGetError", "glGetError",
                                                     "glDisable", "glGetError"}));
    EXPECT_EQ(argsOf(1), (std::vector<Argument>{int32(GL_FOG)}));
    EXPECT_EQ(argsOf(4), (std::vector<Argument>{int32(GL_FOG)}));
}

TEST_F(StateUtilityFakeTest, LoadMatrixMakesItsFourCallsInOneBracket) {
    float m[16] = {};
    StateUtility::loadMatrix(GL_TEXTURE, m, GL_PROJECTION);
    StateUtility::loadMatrix(GL_MODELVIEW, nullptr, GL_MODELVIEW);
    // Each load is six calls: a probe, four matrix calls and a probe. The second load starts at
    // index 6, so its glMultMatrixf is at 6 + 3 = 9, where the null pointer is expected unchanged.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glMatrixMode", "glLoadIdentity",
                                                     "glMultMatrixf", "glMatrixMode", "glGetError",
                                                     "glGetError", "glMatrixMode", "glLoadIdentity",
                                                     "glMultMatrixf", "glMatrixMode", "glGetError"}));
    EXPECT_EQ(argsOf(1), (std::vector<Argument>{int32(GL_TEXTURE)}));
    EXPECT_EQ(argsOf(3), (std::vector<Argument>{pointer(m)}));
    EXPECT_EQ(argsOf(4), (std::vector<Argument>{int32(GL_PROJECTION)}));
    EXPECT_EQ(argsOf(9), (std::vector<Argument>{pointer(nullptr)}));
}

TEST_F(StateUtilityFakeTest, EachProbeReadsOneErrorAndTheCallIsMadeAllTheSame) {
    setError(GL_OUT_OF_MEMORY);
    // The second error is raised while the query runs, after the first probe has already taken the
    // out-of-memory error. Each line thus shows its own error, and neither is reported twice.
    onCall("glGetIntegerv", [] { setError(GL_STACK_OVERFLOW); });
    GLint value = 0;
    StateUtility::getGLIntStateVariable(GL_LINE_WIDTH, &value);
    EXPECT_EQ(callCount("glGetIntegerv"), 1);
    EXPECT_EQ(err_.text(), "GL Error before glGet: out of memory\nGL Error After glGet: stack overflow\n");
}

TEST_F(StateUtilityFakeTest, ACodeWithoutTextGetsTheFixedTextInBothLines) {
    ASSERT_TRUE(setResult("glGetError", 0x9999));  // every probe finds it
    StateUtility::stateEnableDisable(GL_FOG, 1);
    // 2912 is GL_FOG in decimal. The two lines differ in spacing: the one before the call has two
    // spaces ahead of the bracket, the one after it has one.
    EXPECT_EQ(err_.text(), "GL Error before glEnable: unknown GL error.  (called Enable on 2912)\n"
                           "GL Error After glEnable: unknown GL error. (called Enable on 2912)\n");
}

TEST_F(StateUtilityFakeTest, ALongErrorTextIsCutToTheBuffer) {
    setError(kLongTextCode);
    GLint value = 0;
    StateUtility::getGLIntStateVariable(GL_LINE_WIDTH, &value);
    // Of the 1500 characters 1023 remain, which with the terminating zero fill 1024 bytes. The
    // prefix and the newline are not cut. The error was set once, so the second probe finds none
    // and writes no line.
    EXPECT_EQ(err_.text(), "GL Error before glGet: " + std::string(1023, 'x') + "\n");
}

TEST_F(StateUtilityFakeTest, PrintersMakeNoCallWithoutTheSwitch) {
    StateUtility::printGLModelviewMatrix();
    StateUtility::printGLProjectionMatrix();
    StateUtility::printGLTextureMatrix(2);
    // Looks at calls() and not at the capsule calls, so that no recorded call of any kind can slip
    // through.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateUtilityFakeTest, PrintGLTextureMatrixSelectsTheUnitInsideATextureAttributePush) {
    // An empty value counts as set; only removing the variable turns the printers off.
    debug_.set("");
    StateUtility::printGLTextureMatrix(3);
    StateUtility::printGLTextureMatrix(7);
    EXPECT_EQ(capsuleCallNames(), (std::vector<std::string>{"glPushAttrib", "glActiveTexture", "glGetError", "glGetFloatv",
                                                     "glGetError", "glPopAttrib", "glPushAttrib", "glActiveTexture",
                                                     "glGetError", "glGetFloatv", "glGetError", "glPopAttrib"}));
    // 0x40000 is GL_TEXTURE_BIT. That group includes the active unit, so the pop restores it
    // without a second glActiveTexture.
    EXPECT_EQ(argsOf(0), (std::vector<Argument>{int32(0x40000)}));
    EXPECT_EQ(argsOf(1), (std::vector<Argument>{int32(GL_TEXTURE3)}));
    // Only the first argument is compared, because the second is the address of the printer's own
    // storage, which the test cannot know.
    EXPECT_EQ(argsOf(3).at(0), int32(GL_TEXTURE_MATRIX));
    // Each print makes six calls, so index 7 is the second print's unit selection. Unit 7 is out
    // of range and falls back to unit 0.
    EXPECT_EQ(argsOf(7), (std::vector<Argument>{int32(GL_TEXTURE0)}));
}

TEST_F(StateUtilityFakeTest, SettingAndRemovingTheSwitchCountsAtTheNextCall) {
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(callCount("glGetFloatv"), 0);
    debug_.set("1");
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(callCount("glGetFloatv"), 1);
    // The count is cumulative: it stays at 1 after the switch is removed, which shows that the
    // earlier setting was not remembered.
    debug_.set(nullptr);
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(callCount("glGetFloatv"), 1);
}

}  // namespace
}  // namespace fakegl

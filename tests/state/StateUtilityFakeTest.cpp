// What only the fake driver shows of the state utility: the exact calls of
// each bracket with their arguments to the bit (null storage included), the
// text for an error code GLU does not know, and printers that make no call
// at all while TOLVEN_DEBUG is absent.

#include <gtest/gtest.h>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/StateUtility.h>

#include <dlfcn.h>

#include <GL/glu.h>

#include <string>
#include <vector>

#include "../../tools/StandardError.h"
#include "FakeDriverTest.h"

// Stands in for GLU's gluErrorString in this program (the library's objects
// are linked into it): one code gets a text longer than the error buffer,
// the others GLU's own.
constexpr GLenum kLongTextCode = 0x9998;
extern "C" const GLubyte* gluErrorString(GLenum error) {
    static const std::string longText = std::string(1500, 'x');
    if (error == kLongTextCode) return reinterpret_cast<const GLubyte*>(longText.c_str());
    using Function = const GLubyte* (*)(GLenum);
    // This definition satisfies the link, so GLU is loaded here by hand.
    static void* library = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
    static const auto glu = reinterpret_cast<Function>(library ? dlsym(library, "gluErrorString") : nullptr);
    return glu ? glu(error) : nullptr;
}

namespace fakegl {
namespace {

using qvGL::StateUtility;
using qvGL::tools::ScopedEnvironment;
using qvGL::tools::StderrCapture;

std::vector<Argument> argsOf(size_t index) { return calls().at(index).args; }

class StateUtilityFakeTest : public ResolvedDriverTest {
protected:
    // GL 1.3: the multitexture capability, fixed here once for the process.
    void scriptDriver() override { setString(GL_VERSION, "1.3"); }
    void SetUp() override {
        ResolvedDriverTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(qvGL::extensionExists(qvGL::kMultitexture));
        clearRecords();
    }
    ScopedEnvironment debug_{"TOLVEN_DEBUG", nullptr};
    StderrCapture err_;
};

TEST_F(StateUtilityFakeTest, gettersForwardTheStoragePointerBetweenTwoProbes) {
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

TEST_F(StateUtilityFakeTest, stateEnableDisableChoosesByZero) {
    StateUtility::stateEnableDisable(GL_FOG, 2);
    StateUtility::stateEnableDisable(GL_FOG, 0);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glEnable", "glGetError", "glGetError",
                                                     "glDisable", "glGetError"}));
    EXPECT_EQ(argsOf(1), (std::vector<Argument>{int32(GL_FOG)}));
    EXPECT_EQ(argsOf(4), (std::vector<Argument>{int32(GL_FOG)}));
}

TEST_F(StateUtilityFakeTest, loadMatrixMakesItsFourCallsInOneBracket) {
    float m[16] = {};
    StateUtility::loadMatrix(GL_TEXTURE, m, GL_PROJECTION);
    StateUtility::loadMatrix(GL_MODELVIEW, nullptr, GL_MODELVIEW);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glMatrixMode", "glLoadIdentity",
                                                     "glMultMatrixf", "glMatrixMode", "glGetError",
                                                     "glGetError", "glMatrixMode", "glLoadIdentity",
                                                     "glMultMatrixf", "glMatrixMode", "glGetError"}));
    EXPECT_EQ(argsOf(1), (std::vector<Argument>{int32(GL_TEXTURE)}));
    EXPECT_EQ(argsOf(3), (std::vector<Argument>{pointer(m)}));
    EXPECT_EQ(argsOf(4), (std::vector<Argument>{int32(GL_PROJECTION)}));
    EXPECT_EQ(argsOf(9), (std::vector<Argument>{pointer(nullptr)}));
}

TEST_F(StateUtilityFakeTest, eachProbeReadsOneErrorAndTheCallIsMadeAllTheSame) {
    setError(GL_OUT_OF_MEMORY);
    onCall("glGetIntegerv", [] { setError(GL_STACK_OVERFLOW); });
    GLint value = 0;
    StateUtility::getGLIntStateVariable(GL_LINE_WIDTH, &value);
    EXPECT_EQ(callCount("glGetIntegerv"), 1);
    EXPECT_EQ(err_.text(), "GL Error before glGet: out of memory\nGL Error After glGet: stack overflow\n");
}

TEST_F(StateUtilityFakeTest, aCodeWithoutTextGetsTheFixedTextInBothLines) {
    ASSERT_TRUE(setResult("glGetError", 0x9999));  // every probe finds it
    StateUtility::stateEnableDisable(GL_FOG, 1);
    EXPECT_EQ(err_.text(), "GL Error before glEnable: unknown GL error.  (called Enable on 2912)\n"
                           "GL Error After glEnable: unknown GL error. (called Enable on 2912)\n");
}

TEST_F(StateUtilityFakeTest, aLongErrorTextIsCutToTheBuffer) {
    setError(kLongTextCode);
    GLint value = 0;
    StateUtility::getGLIntStateVariable(GL_LINE_WIDTH, &value);
    EXPECT_EQ(err_.text(), "GL Error before glGet: " + std::string(1023, 'x') + "\n");
}

TEST_F(StateUtilityFakeTest, printersMakeNoCallWithoutTheSwitch) {
    StateUtility::printGLModelviewMatrix();
    StateUtility::printGLProjectionMatrix();
    StateUtility::printGLTextureMatrix(2);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateUtilityFakeTest, printGLTextureMatrixSelectsTheUnitInsideATextureAttributePush) {
    debug_.set("");
    StateUtility::printGLTextureMatrix(3);
    StateUtility::printGLTextureMatrix(7);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glPushAttrib", "glActiveTexture", "glGetError", "glGetFloatv",
                                                     "glGetError", "glPopAttrib", "glPushAttrib", "glActiveTexture",
                                                     "glGetError", "glGetFloatv", "glGetError", "glPopAttrib"}));
    EXPECT_EQ(argsOf(0), (std::vector<Argument>{int32(0x40000)}));
    EXPECT_EQ(argsOf(1), (std::vector<Argument>{int32(GL_TEXTURE3)}));
    EXPECT_EQ(argsOf(3).at(0), int32(GL_TEXTURE_MATRIX));
    EXPECT_EQ(argsOf(7), (std::vector<Argument>{int32(GL_TEXTURE0)}));
}

TEST_F(StateUtilityFakeTest, settingAndRemovingTheSwitchCountsAtTheNextCall) {
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(callCount("glGetFloatv"), 0);
    debug_.set("1");
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(callCount("glGetFloatv"), 1);
    debug_.set(nullptr);
    StateUtility::printGLProjectionMatrix();
    EXPECT_EQ(callCount("glGetFloatv"), 1);
}

}  // namespace
}  // namespace fakegl

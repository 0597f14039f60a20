// SPDX-License-Identifier: MIT
// createShaderObject, linkProgram and printUniformDiagnostics on real Mesa:
// the reports, their order, and that the handle comes back whatever the outcome.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/shader/ShaderFunctions.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChannelCapture.h"
#include "GLTest.h"
#include "ShaderTestHelpers.h"

namespace qvGL::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives the shader functions against a real driver and compares what they send to the debug
// channel with the state that GL itself reports. A test makes shaders directly or through
// program(), opens a ChannelCapture around the call under study, then checks the captured messages
// against objectParameter() and infoLog(). Handles given to keep() belong to the fixture until
// TearDown.
class ShaderFunctionsGLTest : public GLTest {
protected:
    // Objects go before the base fixture is torn down, since deleting them is itself a GL call.
    // For handles from program() the program comes first in the list, so its shaders are already
    // detached when their turn comes. A zero handle from a failed creation is ignored by GL.
    void TearDown() override {
        for (unsigned int handle : created_) qv_glDeleteObjectARB(handle);
        GLTest::TearDown();
    }
    // The functions never delete what they create; the test does.
    unsigned int keep(unsigned int handle) {
        created_.push_back(handle);
        return handle;
    }
    // Returns the program unlinked and does not look at compile results, so each test calls
    // linkProgram itself and a shader that failed to compile shows up as a failed link. Every
    // source becomes its own fragment shader attached to the same program.
    unsigned int program(const std::vector<const char*>& fragmentSources) {
        const unsigned int handle = keep(qv_glCreateProgramObjectARB());
        qv_glAttachObjectARB(handle, keep(createShaderObject("v", kPassingVertexSource, GL_VERTEX_SHADER_ARB)));
        for (const char* source : fragmentSources)
            qv_glAttachObjectARB(handle, keep(createShaderObject("f", source, GL_FRAGMENT_SHADER_ARB)));
        return handle;
    }

private:
    // Each handle belongs here once. Tests that delete their own shader do not pass it through
    // keep(), or it would be deleted twice.
    std::vector<unsigned int> created_;
};

TEST_F(ShaderFunctionsGLTest, FailedCompileReportsLogResultSourceAndLogInOrder) {
    ChannelCapture capture;
    // Used as a format string, this name would make printf read arguments that were never passed,
    // and %n would write through one of them.
    const char* name = "tint%s%n";
    const unsigned int handle = keep(createShaderObject(name, kFailingFragmentSource, GL_FRAGMENT_SHADER_ARB));

    ASSERT_NE(handle, 0u) << "the handle comes back even when the compile fails";
    EXPECT_EQ(objectParameter(handle, GL_OBJECT_TYPE_ARB), GL_SHADER_OBJECT_ARB);
    EXPECT_EQ(objectParameter(handle, GL_OBJECT_SUBTYPE_ARB), GL_FRAGMENT_SHADER_ARB);
    EXPECT_EQ(objectParameter(handle, GL_OBJECT_COMPILE_STATUS_ARB), 0);

    // The first block shows the fresh object's (empty) log; every '%' of the
    // name, source and log arrives as it was.
    const std::string log = infoLog(handle);
    EXPECT_THAT(log, HasSubstr("'%'"));
    EXPECT_THAT(capture.messages(), ElementsAre("tint%s%n infolog:\n\n", "tint%s%n Compiled Failed\n",
                                                std::string("Source:\n") + kFailingFragmentSource + "\n",
                                                "tint%s%n infolog:\n" + log + "\n"));
}

TEST_F(ShaderFunctionsGLTest, LongLogArrivesWhole) {
    const std::string source = sourceWithErrors(200);
    ChannelCapture capture;
    const unsigned int handle = createShaderObject("long", source.c_str(), GL_FRAGMENT_SHADER_ARB);
    const std::string whole = infoLog(handle);
    // Well past the 1024-byte least buffer of the log reader, so a log cut to that size could not
    // match the whole one below.
    ASSERT_GT(whole.size(), 20000u);
    EXPECT_THAT(capture.messages(), ElementsAre("long infolog:\n\n", "long Compiled Failed\n",
                                                "Source:\n" + source + "\n", "long infolog:\n" + whole + "\n"));
    qv_glDeleteObjectARB(handle);
}

// Its reports come between creating the shader and returning it: a sink
// that throws must not lose the handle.
TEST_F(ShaderFunctionsGLTest, ThrowingSinkStillGetsTheHandleBack) {
    ThrowingSink sink;
    unsigned int handle = 0;
    EXPECT_NO_THROW(handle = createShaderObject("s", kPassingFragmentSource, GL_FRAGMENT_SHADER_ARB));
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(objectParameter(handle, GL_OBJECT_COMPILE_STATUS_ARB), 1) << "compiled all the same";
    // A passing compile sends three messages: the fresh log, the result and the final log. Three
    // throws therefore show that an earlier throw did not stop the later reports.
    EXPECT_EQ(sink.throws(), 3);
    qv_glDeleteObjectARB(handle);
}

// Unlike a failed compile, which sends four messages, a passed one leaves out the source block and
// sends three.
TEST_F(ShaderFunctionsGLTest, PassedCompileReportsLogResultAndLog) {
    ChannelCapture capture;
    const unsigned int handle = keep(createShaderObject("plain", kPassingVertexSource, GL_VERTEX_SHADER_ARB));

    ASSERT_NE(handle, 0u);
    EXPECT_EQ(objectParameter(handle, GL_OBJECT_SUBTYPE_ARB), GL_VERTEX_SHADER_ARB);
    EXPECT_EQ(objectParameter(handle, GL_OBJECT_COMPILE_STATUS_ARB), 1);
    EXPECT_THAT(capture.messages(), ElementsAre("plain infolog:\n\n", "plain Compiled Passed\n",
                                                "plain infolog:\n" + infoLog(handle) + "\n"));
}

TEST_F(ShaderFunctionsGLTest, MissingNameOrSourceIsTakenAsEmpty) {
    struct Case {
        const char* label;
        const char* name;
        const char* source;
        std::vector<std::string> firstMessages;  // the final log block follows
    };
    const Case cases[] = {
        {"null source", "n", nullptr, {"n infolog:\n\n", "n Compiled Failed\n", "Source:\n\n"}},
        {"empty source", "n", "", {"n infolog:\n\n", "n Compiled Failed\n", "Source:\n\n"}},
        {"null name", nullptr, kPassingFragmentSource, {" infolog:\n\n", " Compiled Passed\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ChannelCapture capture;
        const unsigned int handle = keep(createShaderObject(c.name, c.source, GL_FRAGMENT_SHADER_ARB));
        ASSERT_NE(handle, 0u);
        // A null string handed to GL would leave GL_INVALID_OPERATION behind.
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<std::string>& messages = capture.messages();
        // The failing cases expect 3 + 1 messages and the null name 2 + 1. The last block is only
        // counted, as its text is the driver's, and the assertion also keeps end() - 1 below
        // valid.
        ASSERT_EQ(messages.size(), c.firstMessages.size() + 1);
        EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.end() - 1), c.firstMessages);
    }
}

TEST_F(ShaderFunctionsGLTest, LinkReportsOnlyFailure) {
    const unsigned int good = program({kPassingFragmentSource});
    const unsigned int bad = program({kUnlinkableFragmentSource});
    // Capture starts after both programs are built, so the compile reports of their shaders stay
    // out of the messages checked here.
    ChannelCapture capture;

    linkProgram(good);
    EXPECT_EQ(objectParameter(good, GL_OBJECT_LINK_STATUS_ARB), 1);
    EXPECT_TRUE(capture.messages().empty());

    linkProgram(bad);
    EXPECT_EQ(objectParameter(bad, GL_OBJECT_LINK_STATUS_ARB), 0);
    const std::string log = infoLog(bad);
    EXPECT_THAT(log, HasSubstr("f"));
    EXPECT_THAT(capture.messages(), ElementsAre("shader program link failed:\n" + log + "\n"));
}

TEST_F(ShaderFunctionsGLTest, UniformReportListsEachActiveUniformWithItsType) {
    // Four uniforms are declared but main() never reads the one called unused, so the linker does
    // not make it active and three lines are expected.
    unsigned int handle = program({"uniform vec4 tint;\n"
                                   "uniform mat3 frame;\n"
                                   "uniform sampler2D picture;\n"
                                   "uniform int unused;\n"
                                   "void main() {\n"
                                   "  gl_FragColor = tint * texture2D(picture, (frame * vec3(0.5)).xy);\n"
                                   "}\n"});
    // Active uniforms are known only after a successful link, so the report has to follow it.
    linkProgram(handle);
    ASSERT_EQ(objectParameter(handle, GL_OBJECT_LINK_STATUS_ARB), 1);
    ChannelCapture capture;

    printUniformDiagnostics(handle);

    ASSERT_FALSE(capture.messages().empty());
    EXPECT_EQ(capture.messages()[0], "Program " + std::to_string(handle) + " has the following active uniforms:\n");
    // GL numbers the active uniforms as it likes.
    std::vector<std::string> lines(capture.messages().begin() + 1, capture.messages().end());
    // Sorting makes the comparison independent of the driver's numbering: frame, picture, tint.
    std::sort(lines.begin(), lines.end());
    EXPECT_THAT(lines, ElementsAre("frame\t\t\t\t\t\tGL_FLOAT_MAT3_ARB\n", "picture\t\t\t\t\t\tGL_SAMPLER_2D_ARB\n",
                                   "tint\t\t\t\t\t\tGL_FLOAT_VEC4_ARB\n"));
}

TEST_F(ShaderFunctionsGLTest, UniformReportOfProgramWithoutUniformsIsTheHeaderAlone) {
    unsigned int handle = program({kPassingFragmentSource});
    linkProgram(handle);
    ChannelCapture capture;

    printUniformDiagnostics(handle);

    EXPECT_THAT(capture.messages(),
                ElementsAre("Program " + std::to_string(handle) + " has the following active uniforms:\n"));
}

}  // namespace
}  // namespace qvGL::test

// createShaderObject, linkProgram and printUniformDiagnostics seen from the
// driver: the order of the calls, and answers a real driver never gives (no
// status or count written, a handle above 2^31).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/shader/ShaderFunctions.h>

#include "../support/ChannelCapture.h"
#include "FakeDriverTest.h"
#include "ShaderTestHelpers.h"

namespace qvGL::test {
namespace {

using fakegl::callNames;
using fakegl::int32;
using fakegl::pointer;
using ::testing::ElementsAre;
using ShaderFunctionsFakeTest = fakegl::ResolvedDriverTest;

TEST_F(ShaderFunctionsFakeTest, CreateReadsTheFreshLogBeforeCompilingAndUnwrittenStatusFails) {
    ASSERT_TRUE(fakegl::setResult("glCreateShaderObjectARB", 0x33));
    ChannelCapture capture;

    EXPECT_EQ(createShaderObject("s", "src", GL_VERTEX_SHADER_ARB), 0x33u);

    // Each log read asks its length first; the fake tells none, so the buffer
    // keeps its least size.
    EXPECT_THAT(callNames(), ElementsAre("glCreateShaderObjectARB", "glShaderSourceARB", "glGetObjectParameterivARB",
                                         "glGetInfoLogARB", "glCompileShaderARB", "glGetObjectParameterivARB",
                                         "glGetObjectParameterivARB", "glGetInfoLogARB"));
    const auto& calls = fakegl::calls();
    EXPECT_EQ(calls[0].args[0], int32(GL_VERTEX_SHADER_ARB));
    EXPECT_EQ(calls[1].args[1], int32(1));
    EXPECT_EQ(calls[1].args[3], pointer(nullptr));
    EXPECT_EQ(calls[2].args[1], int32(GL_OBJECT_INFO_LOG_LENGTH_ARB));
    EXPECT_EQ(calls[3].args[1], int32(1024));
    EXPECT_EQ(calls[5].args[1], int32(GL_OBJECT_COMPILE_STATUS_ARB));
    EXPECT_EQ(calls[6].args[1], int32(GL_OBJECT_INFO_LOG_LENGTH_ARB));
    EXPECT_THAT(capture.messages(),
                ElementsAre("s infolog:\n\n", "s Compiled Failed\n", "Source:\nsrc\n", "s infolog:\n\n"));
}

TEST_F(ShaderFunctionsFakeTest, LinkWithUnwrittenStatusReportsFailure) {
    ChannelCapture capture;
    linkProgram(0x44);

    EXPECT_THAT(callNames(), ElementsAre("glLinkProgramARB", "glGetObjectParameterivARB", "glGetObjectParameterivARB",
                                         "glGetInfoLogARB"));
    EXPECT_EQ(fakegl::calls()[1].args[1], int32(GL_OBJECT_LINK_STATUS_ARB));
    EXPECT_THAT(capture.messages(), ElementsAre("shader program link failed:\n\n"));
}

TEST_F(ShaderFunctionsFakeTest, UniformReportPrintsTheHandleSignedAndAsksNothingWithoutACount) {
    ChannelCapture capture;
    unsigned int program = 0x80000001u;
    printUniformDiagnostics(program);

    EXPECT_EQ(program, 0x80000001u);
    EXPECT_THAT(callNames(), ElementsAre("glGetObjectParameterivARB"));
    EXPECT_EQ(fakegl::calls()[0].args[1], int32(GL_OBJECT_ACTIVE_UNIFORMS_ARB));
    EXPECT_THAT(capture.messages(), ElementsAre("Program -2147483647 has the following active uniforms:\n"));
}

}  // namespace
}  // namespace qvGL::test

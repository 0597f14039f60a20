// SPDX-License-Identifier: MIT
// createShaderObject, linkProgram and printUniformDiagnostics seen from the
// driver: the order of the calls, and answers a real driver never gives (no
// status or count written, a handle above 2^31).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>
#include <qvGL/shader/ShaderFunctions.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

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

// A log is read in a buffer of the reported length up to 64 KiB, and in
// doubling ones while it fills the buffer and the driver says there is more,
// up to 16 MiB: an over-reported length costs no huge buffer, and a long log
// is still read whole.
TEST_F(ShaderFunctionsFakeTest, LogsAreReadInBoundedSteps) {
    struct Case {
        const char* name;
        GLint reportedLength;
        size_t logLength;
        std::vector<int> bufferSizes;  // of each glGetInfoLogARB, in order
        size_t printedLength;
    };
    const int kMiB = 1024 * 1024;
    const Case cases[] = {
        {"INT_MAX for a 9-byte log", INT_MAX, 9, {65536}, 9},
        {"a negative length", -5, 9, {1024}, 9},
        {"an exact length", 5001, 5000, {5001}, 5000},
        {"a log longer than the first buffer", 200001, 200000, {65536, 131072, 262144}, 200000},
        {"a log longer than the last buffer", INT_MAX, size_t(20 * kMiB),
         {65536, 131072, 262144, 524288, 1 * kMiB, 2 * kMiB, 4 * kMiB, 8 * kMiB, 16 * kMiB}, size_t(16 * kMiB - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log(c.logLength, 'x');
        fakegl::setObjectParameter(GL_OBJECT_INFO_LOG_LENGTH_ARB, c.reportedLength);
        fakegl::setInfoLog(log.c_str());
        fakegl::clearRecords();
        ChannelCapture capture;

        linkProgram(0x44);

        std::vector<int> sizes;
        for (const fakegl::Call& call : fakegl::calls()) {
            if (call.name == "glGetInfoLogARB") sizes.push_back(static_cast<int>(call.args[1].bits));
        }
        EXPECT_EQ(sizes, c.bufferSizes);
        ASSERT_EQ(capture.messages().size(), 1u);
        const std::string prefix = "shader program link failed:\n";
        EXPECT_EQ(capture.messages()[0].size(), prefix.size() + c.printedLength + 1);
        fakegl::setInfoLog(nullptr);
    }
}

// Answers glGetActiveUniformARB for the first `answered` indices as a real
// driver does (a name, a type); past them it writes nothing and raises
// GL_INVALID_VALUE.
void answerUniforms(int answered) {
    static int asked;
    asked = 0;
    fakegl::onCall("glGetActiveUniformARB", [answered] {
        const fakegl::Call& call = fakegl::calls().back();
        if (asked++ >= answered) {
            fakegl::setError(GL_INVALID_VALUE);
            return;
        }
        *reinterpret_cast<GLenum*>(call.args[5].bits) = GL_FLOAT_VEC4_ARB;
        std::snprintf(reinterpret_cast<char*>(call.args[6].bits), 256, "u%d", asked - 1);
    });
}

TEST_F(ShaderFunctionsFakeTest, UniformReportStopsAtWhatTheDriverListsAndAtTheBound) {
    struct Case {
        const char* name;
        GLint count;
        int answered;
        int expectedQueries;
        int expectedUniformLines;
        const char* lastLine;  // null: the last uniform's
    };
    const int bound = kMaximumListedUniforms;
    const Case cases[] = {
        {"a count that is right", 2, 2, 2, 2, nullptr},
        {"a billion, two listed", 1000000000, 2, 3, 2,
         "qvGL::printUniformDiagnostics(): the driver counts 1000000000 active uniforms but lists only 2\n"},
        {"INT_MAX, every index listed", INT_MAX, INT_MAX, bound, bound,
         "qvGL::printUniformDiagnostics(): the driver counts 2147483647 active uniforms; the first 16384 are "
         "listed\n"},
        {"a negative count", -3, 2, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakegl::setObjectParameter(GL_OBJECT_ACTIVE_UNIFORMS_ARB, c.count);
        answerUniforms(c.answered);
        fakegl::clearRecords();
        ChannelCapture capture;
        unsigned int program = 7;

        printUniformDiagnostics(program);

        EXPECT_EQ(fakegl::callCount("glGetActiveUniformARB"), c.expectedQueries);
        const std::vector<std::string>& lines = capture.messages();
        ASSERT_GE(lines.size(), 1u + c.expectedUniformLines);
        EXPECT_EQ(lines[0], "Program 7 has the following active uniforms:\n");
        if (c.expectedUniformLines > 0) {
            EXPECT_EQ(lines[1], "u0\t\t\t\t\t\tGL_FLOAT_VEC4_ARB\n");
        }
        EXPECT_EQ(lines.size(), 1u + c.expectedUniformLines + (c.lastLine ? 1 : 0));
        if (c.lastLine) {
            EXPECT_EQ(lines.back(), c.lastLine);
        }
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the query's error was left behind";
        fakegl::onCall("glGetActiveUniformARB", {});
    }
}

}  // namespace
}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// Driver messages on the debug channel, from Mesa's own GL_KHR_debug output:
// what arrives, when nothing does, and what a release puts back.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <qvGL/gl/DriverMessages.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/platform.h>

#include "ChannelCapture.h"
#include "GLTest.h"

namespace qvGL::test {
namespace {

constexpr GLenum kNotACapability = 0x1234;

// Raises GL_INVALID_ENUM through the entry point and reads the error back,
// so that the fixture finds none left.
void raiseInvalidEnum() {
    qv_glEnable(kNotACapability);
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

GLDEBUGPROC installedCallback() {
    void* callback = nullptr;
    qv_glGetPointerv(GL_DEBUG_CALLBACK_FUNCTION, &callback);
    return reinterpret_cast<GLDEBUGPROC>(callback);
}

// The application's own callback, set the way an application would.
std::vector<std::string>* applicationMessages = nullptr;
void APIENTRY applicationCallback(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar* message, const void*) {
    if (applicationMessages) applicationMessages->emplace_back(message);
}
void setApplicationCallback(GLDEBUGPROC callback) {
    auto set = reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKPROC>(
        platform::libraryProcAddress(platform::loadSystemGL(), "glDebugMessageCallback"));
    ASSERT_NE(set, nullptr);
    set(callback, nullptr);
}

// Mesa's contexts here have GL_KHR_debug unless the process is started with
// a version and extension override that take it away.
bool expectKHRDebug() {
    const char* expected = std::getenv("QVGL_EXPECT_KHR_DEBUG");
    return !expected || std::strcmp(expected, "0") != 0;
}

using DriverMessagesGLTest = GLTest;

TEST_F(DriverMessagesGLTest, AnInvalidEnumArrivesAsALineNamingTheError) {
    ChannelCapture capture;
    ASSERT_TRUE(captureDriverMessages(true));
    raiseInvalidEnum();
    ASSERT_EQ(capture.messages().size(), 1u) << capture.text();
    const std::string& line = capture.messages()[0];
    EXPECT_EQ(line.rfind("GL driver message: source API, type error, id ", 0), 0u) << line;
    EXPECT_NE(line.find(", severity high: GL_INVALID_ENUM in glEnable(0x1234)\n"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    EXPECT_TRUE(releaseDriverMessages());
}

TEST_F(DriverMessagesGLTest, DisabledChannelWritesNothing) {
    ChannelCapture capture(false);
    ASSERT_TRUE(captureDriverMessages(true));
    raiseInvalidEnum();
    EXPECT_TRUE(capture.messages().empty()) << capture.text();
    EXPECT_TRUE(releaseDriverMessages());
}

TEST_F(DriverMessagesGLTest, ReleasePutsBackWhatTheCaptureFound) {
    ChannelCapture capture;
    ASSERT_FALSE(qv_glIsEnabled(GL_DEBUG_OUTPUT));
    ASSERT_EQ(installedCallback(), nullptr);

    ASSERT_TRUE(captureDriverMessages(true));
    EXPECT_TRUE(qv_glIsEnabled(GL_DEBUG_OUTPUT));
    EXPECT_TRUE(qv_glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
    EXPECT_NE(installedCallback(), nullptr);
    // A second capture changes only the mode, and one release undoes both.
    ASSERT_TRUE(captureDriverMessages(false));
    EXPECT_FALSE(qv_glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
    EXPECT_TRUE(releaseDriverMessages());

    EXPECT_FALSE(qv_glIsEnabled(GL_DEBUG_OUTPUT));
    EXPECT_FALSE(qv_glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
    EXPECT_EQ(installedCallback(), nullptr);
    EXPECT_FALSE(releaseDriverMessages()) << "nothing left to release";
    capture.clear();
    raiseInvalidEnum();
    EXPECT_TRUE(capture.messages().empty()) << capture.text();
}

TEST_F(DriverMessagesGLTest, TheApplicationsCallbackComesBackAfterRelease) {
    std::vector<std::string> received;
    applicationMessages = &received;
    setApplicationCallback(&applicationCallback);
    qv_glEnable(GL_DEBUG_OUTPUT);
    qv_glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);

    ChannelCapture capture;
    ASSERT_TRUE(captureDriverMessages(true));
    raiseInvalidEnum();
    EXPECT_EQ(capture.messages().size(), 1u);
    EXPECT_TRUE(received.empty()) << "the library's callback stands in while capturing";
    ASSERT_TRUE(releaseDriverMessages());

    EXPECT_EQ(installedCallback(), &applicationCallback);
    EXPECT_TRUE(qv_glIsEnabled(GL_DEBUG_OUTPUT));
    EXPECT_TRUE(qv_glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
    raiseInvalidEnum();
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(capture.messages().size(), 1u);

    setApplicationCallback(nullptr);
    qv_glDisable(GL_DEBUG_OUTPUT);
    qv_glDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    applicationMessages = nullptr;
}

TEST_F(DriverMessagesGLTest, EachContextIsCapturedOnItsOwn) {
    ChannelCapture capture;
    ASSERT_TRUE(captureDriverMessages(true));
    {
        HeadlessContext other(contextOptions());
        ASSERT_TRUE(other.valid()) << other.error();
        raiseInvalidEnum();
        EXPECT_TRUE(capture.messages().empty()) << "the other context was not captured: " << capture.text();
        EXPECT_FALSE(releaseDriverMessages());
        ASSERT_TRUE(context().makeCurrent());
    }
    raiseInvalidEnum();
    EXPECT_EQ(capture.messages().size(), 1u) << capture.text();
    EXPECT_TRUE(releaseDriverMessages());
}

TEST_F(DriverMessagesGLTest, NothingToCaptureWithoutAContext) {
    HeadlessContext::releaseCurrent();
    EXPECT_FALSE(captureDriverMessages(true));
    EXPECT_FALSE(releaseDriverMessages());
    ASSERT_TRUE(context().makeCurrent());
}

// A sink that calls GL, and raises an error there, while capture is
// synchronous: the driver calls back on the same thread before the first
// line is out. That message is dropped; the first line still arrives, once.
TEST_F(DriverMessagesGLTest, AMessageRaisedInsideTheSinkIsDropped) {
    std::vector<std::string> lines;
    debugChannel().setSink([&lines](const char* message) {
        lines.emplace_back(message);
        qv_glEnable(kNotACapability + 1);
    });
    debugChannel().enable();
    ASSERT_TRUE(captureDriverMessages(true));
    qv_glEnable(kNotACapability);
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the first error is the one kept";
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("glEnable(0x1234)"), std::string::npos) << lines[0];

    // The next message, after the sink has returned, arrives again.
    lines.clear();
    raiseInvalidEnum();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_TRUE(releaseDriverMessages());
    debugChannel().enable(false);
    debugChannel().setSink({});
}

// Threads that each have a context capture, raise, and release at once,
// many rounds over: every call answers true for its own context, every line
// arrives, and no context keeps the library's callback.
TEST(DriverMessagesThreadsGLTest, ThreadsWithTheirOwnContextsCaptureAndReleaseAtOnce) {
    if (!expectKHRDebug()) GTEST_SKIP() << "no GL_KHR_debug in this process";
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::atomic<int> lines{0};
    debugChannel().setSink([&lines](const char*) { lines.fetch_add(1, std::memory_order_relaxed); });
    debugChannel().enable();
    std::vector<int> failures(kThreads, 0);
    std::vector<GLDEBUGPROC> left(kThreads, nullptr);
    onThreadsWithOwnContexts(kThreads, defaultContextOptions(), [&](int index) {
        for (int round = 0; round < kRounds; ++round) {
            if (!captureDriverMessages(true)) ++failures[index];
            qv_glEnable(kNotACapability);
            qv_glGetError();
            if (!releaseDriverMessages()) ++failures[index];
        }
        left[index] = installedCallback();
    });
    debugChannel().enable(false);
    debugChannel().setSink({});
    for (int index = 0; index < kThreads; ++index) {
        EXPECT_EQ(failures[index], 0) << "thread " << index;
        EXPECT_EQ(left[index], nullptr) << "thread " << index << " kept the library's callback";
    }
    EXPECT_EQ(lines.load(), kThreads * kRounds);
}

// Runs in every process; the one started without GL_KHR_debug runs only this.
using DriverMessagesSupportGLTest = GLTest;
TEST_F(DriverMessagesSupportGLTest, NeedOpenGL43OrKHRDebug) {
    ChannelCapture capture;
    if (expectKHRDebug()) {
        EXPECT_TRUE(captureDriverMessages(false));
        EXPECT_TRUE(releaseDriverMessages());
        return;
    }
    EXPECT_FALSE(captureDriverMessages(true));
    EXPECT_FALSE(qv_glIsEnabled(GL_DEBUG_OUTPUT));
    EXPECT_EQ(installedCallback(), nullptr);
    raiseInvalidEnum();
    EXPECT_TRUE(capture.messages().empty()) << capture.text();
    EXPECT_FALSE(releaseDriverMessages());
}

}  // namespace
}  // namespace qvGL::test

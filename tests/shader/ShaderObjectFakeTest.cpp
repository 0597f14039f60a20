// SPDX-License-Identifier: MIT
// ShaderObject seen from the driver: which calls a compile makes, that the
// info log is read only while the debug channel is enabled, and that a 0
// handle makes no call at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/base/Reference.h>
#include <qvGL/shader/ShaderObject.h>

#include "../support/ChannelCapture.h"
#include "FakeDriverTest.h"
#include "ShaderTestHelpers.h"

namespace qvGL::test {
namespace {

using fakegl::callNames;
using fakegl::int32;
using fakegl::pointer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Shader = qv::Reference<ShaderObject>;
using ShaderObjectFakeTest = fakegl::ResolvedDriverTest;

// Checks ShaderObject through the calls a fake driver records; no GLSL is compiled here. A test
// first sets what glCreateShaderObjectARB will return, then constructs the object, which asks for
// its handle at once. Clearing the records between steps keeps the calls of one step apart from
// those before it. A ChannelCapture collects the debug output, which is compared as whole
// messages.
constexpr unsigned int kHandle = 0x51;

TEST_F(ShaderObjectFakeTest, InfoLogIsReadOnlyWhileTheChannelIsEnabled) {
    ASSERT_TRUE(fakegl::setResult("glCreateShaderObjectARB", kHandle));
    Shader shader = new ShaderObject(ShaderObject::VERTEX_SHADER);
    ASSERT_EQ(shader->handle, kHandle);
    const char* source = kPassingVertexSource;

    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        ChannelCapture capture(enabled);
        fakegl::clearRecords();
        shader->compile(source, "v");

        std::vector<std::string> expected{"glShaderSourceARB", "glCompileShaderARB", "glGetObjectParameterivARB"};
        // Reading the log takes two more calls, one for its length and one for its text, so the
        // list grows from three names to five.
        if (enabled) expected.insert(expected.end(), {"glGetObjectParameterivARB", "glGetInfoLogARB"});
        // Asserted because the checks below index up to calls[4]; a shorter list would be read
        // past its end.
        ASSERT_EQ(callNames(), expected);
        const auto& calls = fakegl::calls();
        // One string, no lengths: GL reads it up to its terminator.
        EXPECT_EQ(calls[0].args[0], int32(kHandle));
        EXPECT_EQ(calls[0].args[1], int32(1));
        EXPECT_EQ(calls[0].args[3], pointer(nullptr));
        EXPECT_EQ(calls[2].args[1], int32(GL_OBJECT_COMPILE_STATUS_ARB));
        if (enabled) {
            EXPECT_EQ(calls[3].args[0], int32(kHandle));
            EXPECT_EQ(calls[3].args[1], int32(GL_OBJECT_INFO_LOG_LENGTH_ARB));
            EXPECT_EQ(calls[4].args[0], int32(kHandle));
            EXPECT_EQ(calls[4].args[1], int32(1024)) << "the least size: the fake tells no length";
        }
    }
}

TEST_F(ShaderObjectFakeTest, UnwrittenStatusIsAFailureAndAnEmptyLogIsNotPrinted) {
    ASSERT_TRUE(fakegl::setResult("glCreateShaderObjectARB", kHandle));
    Shader shader = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
    ChannelCapture capture;

    // The fake writes neither the status nor a log.
    EXPECT_FALSE(shader->compile("x", "quiet"));
    EXPECT_FALSE(shader->compiled);
    // The failure line and the source are the whole output. An empty log adds no third message,
    // not even a bare newline.
    EXPECT_THAT(capture.messages(), ElementsAre("Failed to compile shader object 'quiet'\n", "Source:\nx\n"));
}

TEST_F(ShaderObjectFakeTest, ZeroHandleMakesNoCall) {
    ASSERT_TRUE(fakegl::setResult("glCreateShaderObjectARB", 0));
    Shader shader = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
    EXPECT_THAT(callNames(), ElementsAre("glCreateShaderObjectARB"));
    EXPECT_EQ(fakegl::calls()[0].args[0], int32(GL_FRAGMENT_SHADER_ARB));
    ChannelCapture capture;
    // The creation call is still on record from the constructor and would spoil the check for an
    // empty list below.
    fakegl::clearRecords();

    EXPECT_FALSE(shader->compile(kPassingFragmentSource, "none"));
    shader = nullptr;
    EXPECT_THAT(callNames(), IsEmpty()) << "neither compile nor destruction touches GL";
    EXPECT_THAT(capture.messages(), IsEmpty());
}

TEST_F(ShaderObjectFakeTest, EachShaderObjectIsDeletedOnceByItsLastCopy) {
    ASSERT_TRUE(fakegl::setResult("glCreateShaderObjectARB", kHandle));
    Shader original = new ShaderObject(ShaderObject::VERTEX_SHADER);
    Shader copy = new ShaderObject(*original);
    // A second handle, 0x52, shows which object a delete names; with 0x51 for both groups the
    // checks below could not tell them apart.
    ASSERT_TRUE(fakegl::setResult("glCreateShaderObjectARB", kHandle + 1));
    Shader assigned = new ShaderObject(ShaderObject::VERTEX_SHADER);
    fakegl::clearRecords();

    *assigned = *copy;
    ASSERT_THAT(callNames(), ElementsAre("glDeleteObjectARB")) << "nothing else names the old object";
    EXPECT_EQ(fakegl::calls()[0].args[0], int32(kHandle + 1));
    fakegl::clearRecords();

    // After the assignment three objects name 0x51, so the first two releases make no call and the
    // third one deletes.
    original = nullptr;
    copy = nullptr;
    EXPECT_THAT(callNames(), IsEmpty());
    assigned = nullptr;
    ASSERT_THAT(callNames(), ElementsAre("glDeleteObjectARB"));
    EXPECT_EQ(fakegl::calls()[0].args[0], int32(kHandle));
}

}  // namespace
}  // namespace qvGL::test

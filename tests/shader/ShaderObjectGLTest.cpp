// SPDX-License-Identifier: MIT
// ShaderObject on real Mesa: compile reports and results, the 0 handle, and
// copies that share one shader object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/base/Reference.h>
#include <qvGL/shader/ShaderObject.h>

#include <string>
#include <vector>

#include "ChannelCapture.h"
#include "GLTest.h"
#include "ShaderTestHelpers.h"

namespace qvGL::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Shader = qv::Reference<ShaderObject>;

// Runs ShaderObject in a real context, so the results come from Mesa's compiler. The compile tests
// compare several accounts of one compile: what compile() returns and stores, what GL answers for
// the handle, and the messages a ChannelCapture collected. The lifetime tests follow the handle:
// copies and assignments share one GL shader, the last holder deletes it, and under a foreign
// context it is left alone. glGetError clears the flag it returns, so a check of it also gives the
// next check a fresh start.
class ShaderObjectGLTest : public GLTest {};

TEST_F(ShaderObjectGLTest, CompileReportsByNameOrAsUnnamed) {
    struct Case {
        const char* label;
        const char* name;
        const char* source;
        bool passes;
        std::vector<std::string> messages;  // before the log, which follows when GL has one
    };
    // The source is reported as one message: a heading line, the text as given, and one added
    // newline.
    const std::string failingSource = std::string("Source:\n") + kFailingFragmentSource + "\n";
    // The names hold a %s to show that a name is printed as plain text. If it were used as a
    // format, "lit%s" would not come out unchanged.
    const Case cases[] = {
        {"named pass", "lit%s", kPassingFragmentSource, true, {"Compiled shader object 'lit%s'\n"}},
        {"unnamed pass", nullptr, kPassingFragmentSource, true, {"Compiled unnamed shader object\n"}},
        {"named failure", "lit%s", kFailingFragmentSource, false,
         {"Failed to compile shader object 'lit%s'\n", failingSource}},
        {"unnamed failure", nullptr, kFailingFragmentSource, false,
         {"Failed to compile unnamed shader object\n", failingSource}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Shader shader = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
        ASSERT_NE(shader->handle, 0u);
        ChannelCapture capture;

        EXPECT_EQ(shader->compile(c.source, c.name), c.passes);
        EXPECT_EQ(shader->compiled, c.passes);
        // GL is asked directly as well, so that the returned value and the stored field cannot
        // agree with each other and still be wrong.
        EXPECT_EQ(objectParameter(shader->handle, GL_OBJECT_COMPILE_STATUS_ARB), c.passes ? 1 : 0);

        std::vector<std::string> expected = c.messages;
        // The wording of the log belongs to Mesa, so the expected text is read from the same
        // handle after the compile. A passing compile may have a log too, which is why this is not
        // tied to failure.
        const std::string log = infoLog(shader->handle);
        if (!log.empty()) expected.push_back(log + "\n");
        if (!c.passes) {
            EXPECT_FALSE(log.empty()) << "Mesa explains a failed compile";
        }
        EXPECT_EQ(capture.messages(), expected);
    }
}

TEST_F(ShaderObjectGLTest, CompileReturnsTheOutcomeOfThisCompile) {
    Shader shader = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
    ChannelCapture capture;

    EXPECT_TRUE(shader->compile(kPassingFragmentSource, "s"));
    // An object that once compiled must not report a failed recompile as success.
    EXPECT_FALSE(shader->compile(kFailingFragmentSource, "s"));
    EXPECT_FALSE(shader->compiled);
    EXPECT_EQ(objectParameter(shader->handle, GL_OBJECT_COMPILE_STATUS_ARB), 0);
    // Index 1 is the first message of the second compile, given that the passing compile before it
    // printed its one line and no log.
    EXPECT_EQ(capture.messages().at(1), "Failed to compile shader object 's'\n");

    EXPECT_TRUE(shader->compile(kPassingFragmentSource, "s"));
    EXPECT_TRUE(shader->compiled);
}

TEST_F(ShaderObjectGLTest, LongLogArrivesWhole) {
    const std::string source = sourceWithErrors(200);
    Shader shader = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
    ChannelCapture capture;

    ASSERT_FALSE(shader->compile(source.c_str(), "long"));

    const std::string whole = infoLog(shader->handle);
    // Two hundred errors must give more than 20000 bytes, so that a log cut at a modest fixed
    // size, such as the 1024 used as the least, would show up here.
    ASSERT_GT(whole.size(), 20000u);
    // The failure line, the source and the log, in that order; the log is then read at index 2.
    ASSERT_EQ(capture.messages().size(), 3u);
    EXPECT_EQ(capture.messages()[2], whole + "\n");
    EXPECT_NE(capture.messages()[2].find("undeclared199"), std::string::npos) << "the last error is named";
}

TEST_F(ShaderObjectGLTest, MissingSourceFailsToCompileWithoutGLError) {
    Shader shader = new ShaderObject(ShaderObject::VERTEX_SHADER);
    // A successful compile comes first so that the object holds a source and a true result, both
    // of which the null source must replace.
    ASSERT_TRUE(shader->compile(kPassingVertexSource, "v"));
    ChannelCapture capture;

    // Not the earlier source compiled again, and no GL_INVALID_OPERATION.
    EXPECT_FALSE(shader->compile(nullptr, "v"));
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(shader->compiled);
    // At least two, because a log may follow if GL has one for an empty shader.
    ASSERT_GE(capture.messages().size(), 2u);
    EXPECT_EQ(capture.messages()[0], "Failed to compile shader object 'v'\n");
    // A null source is printed as an empty one: the heading's newline is followed directly by the
    // closing one.
    EXPECT_EQ(capture.messages()[1], "Source:\n\n");
}

TEST_F(ShaderObjectGLTest, ZeroHandleCompilesNothingAndSaysNothing) {
    // A value that is no shader type makes GL refuse the creation, which is a way to get handle 0
    // from a real driver.
    Shader shader = new ShaderObject(static_cast<ShaderObject::Type>(0x1234));
    // Reading the error here also clears it; otherwise the last check of this test would see
    // GL_INVALID_ENUM again and blame compile() for it.
    ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "no shader of that type";
    ASSERT_EQ(shader->handle, 0u);
    ChannelCapture capture;

    EXPECT_FALSE(shader->compile(kPassingFragmentSource, "none"));
    EXPECT_FALSE(shader->compiled);
    EXPECT_THAT(capture.messages(), IsEmpty());
    // A GL call on handle 0 would have raised GL_INVALID_VALUE.
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderObjectGLTest, DisabledChannelGetsNothingYetCompileStillAnswers) {
    ChannelCapture capture(false);
    Shader shader = new ShaderObject(ShaderObject::FRAGMENT_SHADER);

    EXPECT_FALSE(shader->compile(kFailingFragmentSource, "quiet"));
    EXPECT_TRUE(shader->compile(kPassingFragmentSource, "quiet"));
    EXPECT_THAT(capture.messages(), IsEmpty());
}

TEST_F(ShaderObjectGLTest, CopiesShareTheShaderObjectUntilTheLastGoes) {
    Shader original = new ShaderObject(ShaderObject::VERTEX_SHADER);
    ASSERT_TRUE(original->compile(kPassingVertexSource, "v"));
    // Kept apart because both references are null by the time the last check asks for this number.
    const unsigned int handle = original->handle;
    Shader copy = new ShaderObject(*original);

    EXPECT_EQ(copy->handle, handle);
    EXPECT_EQ(copy->type, ShaderObject::VERTEX_SHADER);
    EXPECT_TRUE(copy->compiled);
    EXPECT_EQ(copy->refCount(), 1) << "a copy is a new counted object";

    original = nullptr;
    EXPECT_TRUE(objectExists(handle)) << "deleted while a copy still names it";
    ChannelCapture capture;
    // The surviving copy can still compile, so it holds a working handle and not just a number.
    EXPECT_TRUE(copy->compile(kPassingVertexSource, "v"));

    copy = nullptr;
    // A second delete of the same name would have raised GL_INVALID_VALUE.
    ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(objectExists(handle)) << "the last copy deletes it";
}

TEST_F(ShaderObjectGLTest, AssignmentReleasesTheOldShaderObject) {
    Shader kept = new ShaderObject(ShaderObject::VERTEX_SHADER);
    Shader target = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
    // This second holder splits the release in two steps: assigning to target must leave the old
    // shader alive, assigning to targetCopy must delete it.
    Shader targetCopy = new ShaderObject(*target);
    const unsigned int targetHandle = target->handle;

    *target = *kept;
    EXPECT_EQ(target->handle, kept->handle);
    EXPECT_EQ(target->type, ShaderObject::VERTEX_SHADER);
    EXPECT_TRUE(objectExists(targetHandle)) << "another copy still names the old object";

    *targetCopy = *kept;
    ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(objectExists(targetHandle)) << "nothing names the old object any more";

    *target = *target;
    // Once these two are gone target is the last holder, so the shader survives only if the
    // self-assignment above neither released it nor lost count.
    kept = nullptr;
    targetCopy = nullptr;
    EXPECT_TRUE(objectExists(target->handle));
    const unsigned int sharedHandle = target->handle;
    target = nullptr;
    ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(objectExists(sharedHandle));
}

// Shader numbers are per context: the last copy going away with another
// context current must not delete that context's shader of the same number.
TEST_F(ShaderObjectGLTest, GoingAwayUnderAnotherContextLeavesBothContextsShaders) {
    // Created before the second context exists, so the handle belongs to the fixture's context.
    Shader shader = new ShaderObject(ShaderObject::VERTEX_SHADER);
    const unsigned int handle = shader->handle;
    ASSERT_NE(handle, 0u);
    {
        HeadlessContext other(contextOptions());
        ASSERT_TRUE(other.valid()) << other.error();
        // Shaders are created here until one gets the same number as the handle. Without that
        // match a wrong delete would hit nothing and the test would pass for no reason.
        const std::vector<unsigned int> theirs =
            createUpTo(handle, [] { return qv_glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB); });
        ASSERT_EQ(theirs.back(), handle);
        ChannelCapture capture;

        // The last reference goes while the other context is current, so a plain delete by number
        // would strike the shader just created there.
        shader = nullptr;
        EXPECT_TRUE(objectExists(handle)) << "this context's shader of the same number";
        EXPECT_EQ(capture.text(), "GL objects abandoned: 1 names of another context left undeleted\n");
        for (unsigned int name : theirs) qv_glDeleteObjectARB(name);
    }
    // The inner context is gone by now; the fixture's own must be current again before its shader
    // can be asked for.
    ASSERT_TRUE(context().makeCurrent());
    EXPECT_TRUE(objectExists(handle)) << "abandoned, not deleted";
    // No ShaderObject names this shader any longer, so the test deletes it itself.
    qv_glDeleteObjectARB(handle);
}

}  // namespace
}  // namespace qvGL::test

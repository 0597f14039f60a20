// SPDX-License-Identifier: MIT
// ShaderProgram seen from the driver: each setUniform form makes one lookup
// and the one call it names, with every argument bit for bit; out-of-range
// component counts only look up; the log is read only while the debug channel
// is enabled; the program goes before the shaders it keeps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/base/Linear.h>
#include <qvGL/base/Reference.h>
#include <qvGL/shader/ShaderObject.h>
#include <qvGL/shader/ShaderProgram.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/ChannelCapture.h"
#include "FakeDriverTest.h"
#include "ShaderTestHelpers.h"

namespace qvGL::test {
namespace {

using fakegl::Argument;
using fakegl::callNames;
using fakegl::float32;
using fakegl::int32;
using fakegl::pointer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Program = qv::Reference<ShaderProgram>;
using Shader = qv::Reference<ShaderObject>;

// Compares the driver calls of ShaderProgram with expected ones, argument by argument. The fixture
// fixes the program handle and the uniform location that the fake returns, creates one program and
// clears the records, so a test body starts with an empty list. A table drives the setUniform
// forms: each entry runs one call, after which the lookup and the call that follows it are
// compared with the entry. Other tests cover null values, the reading of logs and the order of
// deletion.
constexpr unsigned int kProgram = 0x70;
constexpr GLint kLocation = 0x2A;
constexpr const char* kName = "u";

// At namespace scope, so the lambdas of the table can use them without a capture and the expected
// pointers stay the same. Eight values are enough for the widest cases: 1 by 8, 2 by 4 and 4 by 2,
// while 3 by 2 uses six.
int intValues[8] = {1, -2, 3, -4, 5, -6, 7, -8};
float floatValues[8] = {0.5f, -1.5f, 2.5f, -3.5f, 4.5f, -5.5f, 6.5f, -7.5f};
// Named objects and not temporaries: the table expects the driver to receive the address of this
// very matrix, so the same object must be passed and compared.
const qvLinear::AffineMatrixFlt kAffine{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
const qvLinear::ProjMatrixFlt kProjection{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};

// Holds one program whose handle and uniform location are known numbers, created anew for each
// test.
class ShaderProgramFakeTest : public fakegl::ResolvedDriverTest {
protected:
    void SetUp() override {
        ResolvedDriverTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be looked for before the program is created.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(fakegl::setResult("glCreateProgramObjectARB", kProgram));
        ASSERT_TRUE(fakegl::setResult("glGetUniformLocationARB", kLocation));
        // The constructor asks for the handle at once, so both results are set before it, and the
        // creation call it records is cleared after it.
        program_ = new ShaderProgram;
        fakegl::clearRecords();
    }
    void TearDown() override {
        // The program's delete is a driver call, so the reference goes before the base class takes
        // the fake driver down.
        program_ = nullptr;
        ResolvedDriverTest::TearDown();
    }
    Program program_;
};

// One setUniform call with the driver call it should lead to. The location is left out of the
// arguments because it is the same for all entries and is added by the test.
struct UniformCase {
    const char* label;
    std::function<void(ShaderProgram&)> set;
    const char* driverFunction;    // null: the lookup is the only call
    std::vector<Argument> after;  // the arguments after the location
};

// A braced argument gives the raw bits and the size in bytes. So -7 is 0xFFFFFFF9 in 4 bytes, and
// GL_FALSE takes 1 byte. -0.0f is 0x80000000, a sign bit that a comparison of float values would
// miss, since -0.0f equals 0.0f. In the array forms the component count selects the function and
// is not passed on: 2 components with count 4 give glUniform2ivARB with 4 and the pointer. Counts
// 0 and 5 match no function, so the lookup stays alone.
const UniformCase kUniformCases[] = {
    {"int", [](ShaderProgram& p) { p.setUniform(kName, -7); }, "glUniform1iARB", {{0xFFFFFFF9, 4}}},
    {"int x2", [](ShaderProgram& p) { p.setUniform(kName, 1, -2); }, "glUniform2iARB", {{1, 4}, {0xFFFFFFFE, 4}}},
    {"int x3", [](ShaderProgram& p) { p.setUniform(kName, 1, 2, 3); }, "glUniform3iARB", {{1, 4}, {2, 4}, {3, 4}}},
    {"int x4", [](ShaderProgram& p) { p.setUniform(kName, 1, 2, 3, 4); }, "glUniform4iARB",
     {{1, 4}, {2, 4}, {3, 4}, {4, 4}}},
    {"int[] 1", [](ShaderProgram& p) { p.setUniform(kName, intValues, 1, 8); }, "glUniform1ivARB",
     {{8, 4}, pointer(intValues)}},
    {"int[] 2", [](ShaderProgram& p) { p.setUniform(kName, intValues, 2, 4); }, "glUniform2ivARB",
     {{4, 4}, pointer(intValues)}},
    {"int[] 3", [](ShaderProgram& p) { p.setUniform(kName, intValues, 3, 2); }, "glUniform3ivARB",
     {{2, 4}, pointer(intValues)}},
    {"int[] 4", [](ShaderProgram& p) { p.setUniform(kName, intValues, 4, 2); }, "glUniform4ivARB",
     {{2, 4}, pointer(intValues)}},
    {"int[] 0", [](ShaderProgram& p) { p.setUniform(kName, intValues, 0, 2); }, nullptr, {}},
    {"int[] 5", [](ShaderProgram& p) { p.setUniform(kName, intValues, 5, 2); }, nullptr, {}},
    {"float", [](ShaderProgram& p) { p.setUniform(kName, -0.0f); }, "glUniform1fARB", {{0x80000000, 4}}},
    {"float x2", [](ShaderProgram& p) { p.setUniform(kName, 1.0f, -2.0f); }, "glUniform2fARB",
     {float32(1.0f), float32(-2.0f)}},
    {"float x3", [](ShaderProgram& p) { p.setUniform(kName, 1.0f, 2.0f, 3.0f); }, "glUniform3fARB",
     {float32(1.0f), float32(2.0f), float32(3.0f)}},
    {"float x4", [](ShaderProgram& p) { p.setUniform(kName, 1.0f, 2.0f, 3.0f, 4.0f); }, "glUniform4fARB",
     {float32(1.0f), float32(2.0f), float32(3.0f), float32(4.0f)}},
    {"float[] 1", [](ShaderProgram& p) { p.setUniform(kName, floatValues, 1, 8); }, "glUniform1fvARB",
     {{8, 4}, pointer(floatValues)}},
    {"float[] 2", [](ShaderProgram& p) { p.setUniform(kName, floatValues, 2, 4); }, "glUniform2fvARB",
     {{4, 4}, pointer(floatValues)}},
    {"float[] 3", [](ShaderProgram& p) { p.setUniform(kName, floatValues, 3, 2); }, "glUniform3fvARB",
     {{2, 4}, pointer(floatValues)}},
    {"float[] 4", [](ShaderProgram& p) { p.setUniform(kName, floatValues, 4, 2); }, "glUniform4fvARB",
     {{2, 4}, pointer(floatValues)}},
    {"float[] 0", [](ShaderProgram& p) { p.setUniform(kName, floatValues, 0, 2); }, nullptr, {}},
    {"float[] 5", [](ShaderProgram& p) { p.setUniform(kName, floatValues, 5, 2); }, nullptr, {}},
    // Each double rounds to the nearest float, not through another type.
    {"Point", [](ShaderProgram& p) { p.setUniform(kName, qvLinear::Point{1.5, -2.0, 0.1}); }, "glUniform3fARB",
     {float32(1.5f), float32(-2.0f), float32(static_cast<float>(0.1))}},
    {"Normal", [](ShaderProgram& p) { p.setUniform(kName, qvLinear::Normal{0.0, -1.0, 1e-3}); }, "glUniform3fARB",
     {float32(0.0f), float32(-1.0f), float32(static_cast<float>(1e-3))}},
    {"AffineMatrixFlt", [](ShaderProgram& p) { p.setUniform(kName, kAffine); }, "glUniformMatrix3fvARB",
     {{1, 4}, {GL_FALSE, 1}, pointer(&kAffine)}},
    {"ProjMatrixFlt", [](ShaderProgram& p) { p.setUniform(kName, kProjection); }, "glUniformMatrix4fvARB",
     {{1, 4}, {GL_FALSE, 1}, pointer(&kProjection)}},
};

TEST_F(ShaderProgramFakeTest, EachSetUniformLooksUpThenMakesItsOneCall) {
    for (const UniformCase& c : kUniformCases) {
        SCOPED_TRACE(c.label);
        fakegl::clearRecords();
        c.set(*program_);

        const auto& calls = fakegl::calls();
        // Asserted, since calls[1] is read below whenever a driver function is expected.
        ASSERT_EQ(calls.size(), c.driverFunction ? 2u : 1u);
        EXPECT_EQ(calls[0].name, "glGetUniformLocationARB");
        // The name is compared as a pointer, so the caller's string must reach the driver itself
        // and not as a copy.
        EXPECT_THAT(calls[0].args, ElementsAre(int32(kProgram), pointer(kName)));
        if (!c.driverFunction) continue;
        EXPECT_EQ(calls[1].name, c.driverFunction);
        std::vector<Argument> expected{int32(kLocation)};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(calls[1].args, expected);
    }
}

TEST_F(ShaderProgramFakeTest, NullValuesMakeNoGLCall) {
    // Runs through 0 and 5 as well. With real values those counts still look the name up, so an
    // empty list shows that null is tested before the lookup.
    for (int components = 0; components <= 5; ++components) {
        program_->setUniform(kName, static_cast<int*>(nullptr), components, 1);
        program_->setUniform(kName, static_cast<float*>(nullptr), components, 1);
    }
    EXPECT_THAT(callNames(), IsEmpty());
}

// Linking again may give a uniform another location, so one remembered from an earlier call could
// be stale. Two calls with the same name must therefore make two lookups.
TEST_F(ShaderProgramFakeTest, LocationIsLookedUpAtEveryCall) {
    program_->setUniform(kName, 1);
    program_->setUniform(kName, 2);
    EXPECT_EQ(fakegl::callCount("glGetUniformLocationARB"), 2);
}

// Linking and validating share one pattern, so both run through the same checks: the action, the
// status query and, with the channel enabled, the length and the text of the log.
TEST_F(ShaderProgramFakeTest, LogIsReadOnlyWhileTheChannelIsEnabled) {
    struct Case {
        const char* label;
        std::function<bool(ShaderProgram&)> run;
        const char* driverFunction;
        // The status the query must name. Asking for the link status after a validation would
        // return an answer, but to the wrong question.
        GLenum status;
        const char* message;
    };
    const Case cases[] = {
        {"link", [](ShaderProgram& p) { return p.link("p"); }, "glLinkProgramARB", GL_OBJECT_LINK_STATUS_ARB,
         "Failed to link shader program 'p'\n"},
        {"validate", [](ShaderProgram& p) { return p.validate(); }, "glValidateProgramARB",
         GL_OBJECT_VALIDATE_STATUS_ARB, "Failed to validate shader program\n"},
    };
    for (const Case& c : cases) {
        for (bool enabled : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (enabled ? " enabled" : " disabled"));
            ChannelCapture capture(enabled);
            fakegl::clearRecords();

            // The fake writes no status, which counts as failure, and no log.
            EXPECT_FALSE(c.run(*program_));

            std::vector<std::string> expected{c.driverFunction, "glGetObjectParameterivARB"};
            if (enabled) expected.insert(expected.end(), {"glGetObjectParameterivARB", "glGetInfoLogARB"});
            ASSERT_EQ(callNames(), expected);
            EXPECT_EQ(fakegl::calls()[1].args[1], int32(c.status));
            if (enabled) {
                EXPECT_THAT(fakegl::calls()[2].args[1], int32(GL_OBJECT_INFO_LOG_LENGTH_ARB));
                EXPECT_THAT(fakegl::calls()[3].args[0], int32(kProgram));
                EXPECT_THAT(fakegl::calls()[3].args[1], int32(1024));
                EXPECT_THAT(capture.messages(), ElementsAre(c.message)) << "an empty log is not printed";
            } else {
                EXPECT_THAT(capture.messages(), IsEmpty());
            }
        }
    }
    // Neither the failed links nor the validations may leave the program marked as linked.
    EXPECT_FALSE(program_->linked);
}

TEST_F(ShaderProgramFakeTest, ProgramIsDeletedBeforeTheShadersItKeeps) {
    ASSERT_TRUE(fakegl::setResult("glCreateShaderObjectARB", 0x51));
    // The shader is put in the list without being attached, and no other reference is kept, so its
    // lifetime depends on the list alone.
    program_->objects.push_back(qv::Reference<ShaderObject>(new ShaderObject(ShaderObject::VERTEX_SHADER)));
    // The copy shares the program handle and holds its own reference to the shader, so releasing
    // the first program must delete neither.
    Program copy = new ShaderProgram(*program_);
    fakegl::clearRecords();

    program_ = nullptr;
    EXPECT_THAT(callNames(), IsEmpty()) << "the copy still names the program and keeps the shader";
    copy = nullptr;
    // GL puts off the deletion of a shader while a program has it attached. With the program
    // deleted first, its shaders are free to go at once.
    ASSERT_THAT(callNames(), ElementsAre("glDeleteObjectARB", "glDeleteObjectARB"));
    EXPECT_EQ(fakegl::calls()[0].args[0], int32(kProgram));
    EXPECT_EQ(fakegl::calls()[1].args[0], int32(0x51));
}

}  // namespace
}  // namespace qvGL::test

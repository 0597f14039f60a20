// SPDX-License-Identifier: MIT
// ShaderProgram on real Mesa: linking and validation reports, every
// setUniform form read back from the program, drawing, copies that share one
// program object, and the ordering by `objects`.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/base/Linear.h>
#include <qvGL/base/Reference.h>
#include <qvGL/shader/ShaderObject.h>
#include <qvGL/shader/ShaderProgram.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ChannelCapture.h"
#include "GLTest.h"
#include "ShaderTestHelpers.h"

namespace qvGL::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Program = qv::Reference<ShaderProgram>;
using Shader = qv::Reference<ShaderObject>;

// Builds real programs from small GLSL sources and checks them from both sides: through
// ShaderProgram's fields, results and messages, and through what GL reports for the same handle.
// The fixture compiles, attaches and links, and reads uniforms back, so the tests can go from
// source to stored value or drawn pixel. Values are set while the program is enabled, because GL
// sets uniforms on the program in use. Further tests follow the handle through copies, assignments
// and a second context, and check the ordering of programs, which needs no linking at all.
constexpr const char* kPlacedVertexSource =
    "uniform mat4 placement;\n"
    "void main() { gl_Position = placement * gl_Vertex; }\n";
// The output depends on nothing but the uniform, so the colour of a drawn pixel shows whether the
// value arrived.
constexpr const char* kTintFragmentSource =
    "uniform vec4 tint;\n"
    "void main() { gl_FragColor = tint; }\n";
// Every uniform form; each is used, so each stays active, arrays whole.
constexpr const char* kAllUniformsFragmentSource =
    "uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;\n"
    "uniform int ia1[2]; uniform ivec2 ia2[2]; uniform ivec3 ia3[2]; uniform ivec4 ia4[2];\n"
    "uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;\n"
    "uniform float fa1[2]; uniform vec2 fa2[2]; uniform vec3 fa3[2]; uniform vec4 fa4[2];\n"
    "uniform vec3 point; uniform vec3 normal; uniform mat3 frame; uniform mat4 placement;\n"
    "void main() {\n"
    "  int i = i1 + i2.x + i3.x + i4.x + ia1[0] + ia1[1] + ia2[0].x + ia2[1].x\n"
    "        + ia3[0].x + ia3[1].x + ia4[0].x + ia4[1].x;\n"
    "  float f = f1 + f2.x + f3.x + f4.x + fa1[0] + fa1[1] + fa2[0].x + fa2[1].x\n"
    "          + fa3[0].x + fa3[1].x + fa4[0].x + fa4[1].x;\n"
    "  gl_FragColor = vec4(float(i) + f + point.x + normal.x + frame[0][0] + placement[0][0]);\n"
    "}\n";
// Two sampler types on the default unit 0: links, but does not validate.
constexpr const char* kUnitClashFragmentSource =
    "uniform sampler2D flat; uniform sampler3D deep;\n"
    "void main() { gl_FragColor = texture2D(flat, vec2(0.0)) + texture3D(deep, vec3(0.0)); }\n";

// Adds builders for programs and readers for uniforms to the GL fixture. The builders check with
// EXPECT because ASSERT returns without a value and so cannot be used in a function that returns
// one.
class ShaderProgramGLTest : public GLTest {
protected:
    // The program keeps its shaders in `objects`, as an application may.
    static Program unlinked(const char* vertexSource, const char* fragmentSource) {
        // Compiles and attaches both shaders but leaves linking to the caller, for tests in which
        // the link itself is examined or meant to fail.
        Program program = new ShaderProgram;
        for (auto [type, source] : {std::pair{ShaderObject::VERTEX_SHADER, vertexSource},
                                    std::pair{ShaderObject::FRAGMENT_SHADER, fragmentSource}}) {
            Shader shader = new ShaderObject(type);
            // Compiled without a name. With the channel enabled this still prints messages, so a
            // test that compares messages starts its capture after calling this helper.
            EXPECT_TRUE(shader->compile(source, nullptr));
            program->attach(*shader);
            // The local reference ends with this turn of the loop; the entry in the list is what
            // keeps the ShaderObject alive for as long as the program.
            program->objects.push_back(shader);
        }
        return program;
    }
    static Program linked(const char* vertexSource, const char* fragmentSource) {
        Program program = unlinked(vertexSource, fragmentSource);
        // A failed link is reported but the program is still returned, so a caller goes on with an
        // unlinked one.
        EXPECT_TRUE(program->link("test"));
        return program;
    }
    static std::vector<float> floats(const ShaderProgram& program, const char* uniform, int n) {
        // Sixteen values are room for a mat4, the largest uniform read here. GL writes as many as
        // the uniform has, whatever n says, so the buffer must not be sized by n. The filler -99
        // remains where nothing was written and fails the comparison, for example after a lookup
        // of a name that does not exist.
        std::vector<float> values(16, -99.0f);
        qv_glGetUniformfvARB(program.handle, qv_glGetUniformLocationARB(program.handle, uniform), values.data());
        // Cut down after the read, so that the result compares equal to a list of just the
        // expected values.
        values.resize(n);
        return values;
    }
    static std::vector<int> ints(const ShaderProgram& program, const char* uniform, int n) {
        // The same scheme for integers: a full buffer, a filler that no expected value uses, then
        // cut to n.
        std::vector<int> values(16, -99);
        qv_glGetUniformivARB(program.handle, qv_glGetUniformLocationARB(program.handle, uniform), values.data());
        values.resize(n);
        return values;
    }
};

TEST_F(ShaderProgramGLTest, LinkedProgramDrawsWithItsUniforms) {
    Shader vertex = new ShaderObject(ShaderObject::VERTEX_SHADER);
    Shader fragment = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
    ASSERT_TRUE(vertex->compile(kPlacedVertexSource, "placed"));
    ASSERT_TRUE(fragment->compile(kTintFragmentSource, "tint"));
    Program program = new ShaderProgram;
    // One shader is attached from the program's side and the other, below, from the shader's side;
    // GL must count two attached objects either way.
    program->attach(*vertex);
    fragment->attach(*program);
    EXPECT_EQ(objectParameter(program->handle, GL_OBJECT_ATTACHED_OBJECTS_ARB), 2);

    ChannelCapture capture;
    ASSERT_TRUE(program->link("quad"));
    EXPECT_TRUE(program->linked);
    EXPECT_TRUE(program->validate());
    // One message for both steps: a successful validation prints nothing, and neither step had a
    // log to add.
    EXPECT_THAT(capture.messages(), ElementsAre("Linked shader program 'quad'\n"));

    program->enable();
    EXPECT_TRUE(program->enabled);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program->handle));
    // Column-major: half width, moved right by half the view. Read the other
    // way round the translation would land in w and the quad elsewhere.
    program->setUniform("placement", qvLinear::ProjMatrixFlt{{0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1}});
    // Pure green, so that a drawn pixel differs from the black background in one channel only.
    program->setUniform("tint", 0.0f, 1.0f, 0.0f, 1.0f);
    // Black with full alpha, which reads back as 0, 0, 0, 255 wherever the quad does not reach.
    qv_glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    // The corners span the full view from -1 to 1, so any narrowing or shift in the image is due
    // to the matrix.
    qv_glBegin(GL_QUADS);
    qv_glVertex2f(-1.0f, -1.0f);
    qv_glVertex2f(1.0f, -1.0f);
    qv_glVertex2f(1.0f, 1.0f);
    qv_glVertex2f(-1.0f, 1.0f);
    qv_glEnd();
    // Drawing is finished, and GL must go back to program 0, its own fixed pipeline, for whatever
    // draws next.
    program->disable();
    EXPECT_FALSE(program->enabled);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);

    // One row of 64 pixels from the middle of the view, four bytes each, so pixel x starts at byte
    // 4 * x.
    const std::vector<unsigned char> row = readPixels(0, 32, 64, 1);
    // The matrix maps x to 0.5 * x + 0.5, so the quad runs from 0 to 1, the right half. Pixel 31
    // has its centre at 31.5, just left of the middle at 32, and stays black. A transposed matrix
    // would give w = 0.5 * x + 1 and a quad from -1 to 1/3 after the division, which would turn
    // these pixels green.
    for (int x : {0, 16, 31}) {
        SCOPED_TRACE(x);
        EXPECT_THAT(std::vector<unsigned char>(row.begin() + 4 * x, row.begin() + 4 * x + 4), ElementsAre(0, 0, 0, 255));
    }
    // Pixel 32 has its centre at 32.5, the first one inside the quad; 63 is the last of the row.
    // Together with 31 above, this pins the edge to a single pixel.
    for (int x : {32, 48, 63}) {
        SCOPED_TRACE(x);
        EXPECT_THAT(std::vector<unsigned char>(row.begin() + 4 * x, row.begin() + 4 * x + 4),
                    ElementsAre(0, 255, 0, 255));
    }
}

// Sets each form on a linked program and reads the uniform back from GL. Array forms are read
// element by element, so a wrong component count or stride shows up in the second element: for
// "int[] 3" the values 31 to 33 must be in ia3[0] and 34 to 36 in ia3[1].
TEST_F(ShaderProgramGLTest, EverySetUniformFormReachesTheProgram) {
    struct Readback {
        const char* uniform;
        std::vector<float> values;  // ints are read as ints, compared exactly
    };
    struct Case {
        const char* label;
        std::function<void(ShaderProgram&)> set;
        // Chooses the reader. The expected list is stored as floats in both cases, which hold
        // small integers exactly, and is turned back into ints for the comparison.
        bool integer;
        std::vector<Readback> expected;
    };
    const Case cases[] = {
        {"int", [](ShaderProgram& p) { p.setUniform("i1", 7); }, true, {{"i1", {7}}}},
        {"int x2", [](ShaderProgram& p) { p.setUniform("i2", 1, -2); }, true, {{"i2", {1, -2}}}},
        {"int x3", [](ShaderProgram& p) { p.setUniform("i3", 3, 4, -5); }, true, {{"i3", {3, 4, -5}}}},
        {"int x4", [](ShaderProgram& p) { p.setUniform("i4", 6, 7, 8, -9); }, true, {{"i4", {6, 7, 8, -9}}}},
        {"int[] 1", [](ShaderProgram& p) { int v[] = {11, 12}; p.setUniform("ia1", v, 1, 2); }, true,
         {{"ia1[0]", {11}}, {"ia1[1]", {12}}}},
        {"int[] 2", [](ShaderProgram& p) { int v[] = {21, 22, 23, 24}; p.setUniform("ia2", v, 2, 2); }, true,
         {{"ia2[0]", {21, 22}}, {"ia2[1]", {23, 24}}}},
        {"int[] 3", [](ShaderProgram& p) { int v[] = {31, 32, 33, 34, 35, 36}; p.setUniform("ia3", v, 3, 2); },
         true, {{"ia3[0]", {31, 32, 33}}, {"ia3[1]", {34, 35, 36}}}},
        {"int[] 4",
         [](ShaderProgram& p) { int v[] = {41, 42, 43, 44, 45, 46, 47, 48}; p.setUniform("ia4", v, 4, 2); }, true,
         {{"ia4[0]", {41, 42, 43, 44}}, {"ia4[1]", {45, 46, 47, 48}}}},
        {"float", [](ShaderProgram& p) { p.setUniform("f1", 0.5f); }, false, {{"f1", {0.5f}}}},
        {"float x2", [](ShaderProgram& p) { p.setUniform("f2", 1.5f, -2.5f); }, false, {{"f2", {1.5f, -2.5f}}}},
        {"float x3", [](ShaderProgram& p) { p.setUniform("f3", 3.25f, 4.0f, -5.5f); }, false,
         {{"f3", {3.25f, 4.0f, -5.5f}}}},
        {"float x4", [](ShaderProgram& p) { p.setUniform("f4", 6.0f, 7.5f, 8.125f, -9.0f); }, false,
         {{"f4", {6.0f, 7.5f, 8.125f, -9.0f}}}},
        {"float[] 1", [](ShaderProgram& p) { float v[] = {1.5f, 2.5f}; p.setUniform("fa1", v, 1, 2); }, false,
         {{"fa1[0]", {1.5f}}, {"fa1[1]", {2.5f}}}},
        {"float[] 2", [](ShaderProgram& p) { float v[] = {2.1f, 2.2f, 2.3f, 2.4f}; p.setUniform("fa2", v, 2, 2); },
         false, {{"fa2[0]", {2.1f, 2.2f}}, {"fa2[1]", {2.3f, 2.4f}}}},
        {"float[] 3",
         [](ShaderProgram& p) { float v[] = {3.1f, 3.2f, 3.3f, 3.4f, 3.5f, 3.6f}; p.setUniform("fa3", v, 3, 2); },
         false, {{"fa3[0]", {3.1f, 3.2f, 3.3f}}, {"fa3[1]", {3.4f, 3.5f, 3.6f}}}},
        {"float[] 4",
         [](ShaderProgram& p) {
             // Eight different values, so that an element starting at the wrong offset cannot
             // happen to match.
             float v[] = {4.1f, 4.2f, 4.3f, 4.4f, 4.5f, 4.6f, 4.7f, 4.8f};
             p.setUniform("fa4", v, 4, 2);
         },
         false, {{"fa4[0]", {4.1f, 4.2f, 4.3f, 4.4f}}, {"fa4[1]", {4.5f, 4.6f, 4.7f, 4.8f}}}},
        {"Point", [](ShaderProgram& p) { p.setUniform("point", qvLinear::Point{1.5, -2.0, 0.25}); }, false,
         {{"point", {1.5f, -2.0f, 0.25f}}}},
        {"Normal", [](ShaderProgram& p) { p.setUniform("normal", qvLinear::Normal{0.1, -0.2, 0.3}); }, false,
         {{"normal", {static_cast<float>(0.1), static_cast<float>(-0.2), static_cast<float>(0.3)}}}},
        // Read back untransposed: GL returns a matrix uniform column-major too.
        {"AffineMatrixFlt",
         [](ShaderProgram& p) { p.setUniform("frame", qvLinear::AffineMatrixFlt{{1, 2, 3, 4, 5, 6, 7, 8, 9}}); },
         false, {{"frame", {1, 2, 3, 4, 5, 6, 7, 8, 9}}}},
        {"ProjMatrixFlt",
         [](ShaderProgram& p) {
             // Sixteen different values: an identity or symmetric matrix would read back the same
             // even if it had been transposed on the way.
             p.setUniform("placement",
                          qvLinear::ProjMatrixFlt{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}});
         },
         false, {{"placement", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}}},
    };

    Program program = linked(kPassingVertexSource, kAllUniformsFragmentSource);
    // Must come before the first set: GL applies a uniform call to the current program and raises
    // GL_INVALID_OPERATION if there is none.
    program->enable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.set(*program);
        for (const Readback& r : c.expected) {
            SCOPED_TRACE(r.uniform);
            // The length of the expected list doubles as the number of components to read, so an
            // entry cannot ask for more than it compares.
            const int n = static_cast<int>(r.values.size());
            if (c.integer) {
                EXPECT_EQ(ints(*program, r.uniform, n), std::vector<int>(r.values.begin(), r.values.end()));
            } else {
                EXPECT_EQ(floats(*program, r.uniform, n), r.values);
            }
        }
    }
    program->disable();
}

TEST_F(ShaderProgramGLTest, UnknownNamesAndComponentCountsSetNothingAndSayNothing) {
    Program program = linked(kPassingVertexSource, kAllUniformsFragmentSource);
    program->enable();
    // Known values go in first; "nothing was set" can then be told from "zero was set", since a
    // freshly linked program has zeros in its uniforms.
    int intsBefore[] = {1, 2, 3, 4};
    float floatsBefore[] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    program->setUniform("ia2", intsBefore, 2, 2);
    program->setUniform("fa3", floatsBefore, 3, 2);
    program->setUniform("f1", 0.75f);
    // Started after the build and the first sets, so that the messages of compiling and linking do
    // not count against the calls under test.
    ChannelCapture capture;

    // Ten values, enough for 5 components times 2 elements. Even if the bad count were taken at
    // its word, the read would stay inside the array.
    int otherInts[] = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
    float otherFloats[] = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
    // Just below and just above the range 1 to 4, and a negative count. None of them selects a
    // driver call.
    for (int components : {0, 5, -1}) {
        program->setUniform("ia2", otherInts, components, 2);
        program->setUniform("fa3", otherFloats, components, 2);
    }
    // No such uniform, an empty name, a real name with a space added, and an index beyond an array
    // of two. GL answers these lookups with location -1, and a uniform call on -1 is ignored
    // without an error.
    for (const char* absent : {"absent", "", "f1 ", "fa3[7]"}) {
        program->setUniform(absent, 9);
        program->setUniform(absent, 9.0f, 9.0f, 9.0f, 9.0f);
        program->setUniform(absent, otherFloats, 4, 2);
        program->setUniform(absent, qvLinear::Point{9, 9, 9});
        // A matrix of zeros is still a value: had it landed anywhere, it would have overwritten
        // what the checks below read.
        program->setUniform(absent, qvLinear::ProjMatrixFlt{});
    }

    // Checked before any read-back, so that an error can come only from the set calls and not from
    // the readers.
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_THAT(capture.messages(), IsEmpty());
    EXPECT_EQ(ints(*program, "ia2[0]", 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(ints(*program, "ia2[1]", 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(floats(*program, "fa3[0]", 3), (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(floats(*program, "fa3[1]", 3), (std::vector<float>{3.5f, 4.5f, 5.5f}));
    EXPECT_EQ(floats(*program, "f1", 1), (std::vector<float>{0.75f}));
    program->disable();
}

// A null value pointer would be read by the driver: nothing is set instead.
TEST_F(ShaderProgramGLTest, NullValuesSetNothingAndSayNothing) {
    // The uniforms are given values first, so the checks at the end can show that the null calls
    // left them as they were.
    Program program = linked(kPassingVertexSource, kAllUniformsFragmentSource);
    program->enable();
    int intValues[] = {1, 2, 3, 4};
    float floatValues[] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
    program->setUniform("ia2", intValues, 2, 2);
    program->setUniform("fa3", floatValues, 3, 2);
    ChannelCapture capture;

    // All four counts are valid, so the null pointer is the only ground for doing nothing. Counts
    // that do not fit the uniform, such as 3 for the ivec2 array, would also raise
    // GL_INVALID_OPERATION if a call were made.
    for (int components = 1; components <= 4; ++components) {
        program->setUniform("ia2", static_cast<int*>(nullptr), components, 2);
        program->setUniform("fa3", static_cast<float*>(nullptr), components, 2);
    }

    // No error rules out a call with a wrong component count; the values below rule out one with
    // the fitting count, 2 for ia2 and 3 for fa3.
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_THAT(capture.messages(), IsEmpty());
    EXPECT_EQ(ints(*program, "ia2[0]", 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(ints(*program, "ia2[1]", 2), (std::vector<int>{3, 4}));
    EXPECT_EQ(floats(*program, "fa3[0]", 3), (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(floats(*program, "fa3[1]", 3), (std::vector<float>{3.5f, 4.5f, 5.5f}));
    program->disable();
}

TEST_F(ShaderProgramGLTest, LinkReportsByNameOrAsUnnamed) {
    struct Case {
        const char* label;
        const char* name;
        const char* fragmentSource;
        bool links;
        const char* message;  // the log follows when GL has one
    };
    // The names contain %s and %n, which would read or write through a missing argument if a name
    // were ever used as a format. They must come out letter for letter.
    const Case cases[] = {
        {"named link", "quad%s", kPassingFragmentSource, true, "Linked shader program 'quad%s'\n"},
        {"unnamed link", nullptr, kPassingFragmentSource, true, "Linked unnamed shader program\n"},
        {"named failure", "broken%n", kUnlinkableFragmentSource, false, "Failed to link shader program 'broken%n'\n"},
        {"unnamed failure", nullptr, kUnlinkableFragmentSource, false, "Failed to link unnamed shader program\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Program program = unlinked(kPassingVertexSource, c.fragmentSource);
        // Started after unlinked(), so the messages of the two compiles are left out and the list
        // begins with the link's own.
        ChannelCapture capture;

        EXPECT_EQ(program->link(c.name), c.links);
        EXPECT_EQ(program->linked, c.links);

        std::vector<std::string> expected{c.message};
        // Taken from GL after the link, since the text is Mesa's and may be empty for a link that
        // succeeds.
        const std::string log = infoLog(program->handle);
        if (!log.empty()) expected.push_back(log + "\n");
        if (!c.links) {
            EXPECT_THAT(log, ::testing::HasSubstr("f")) << "Mesa names what is missing";
        }
        EXPECT_EQ(capture.messages(), expected);
    }
}

TEST_F(ShaderProgramGLTest, LinkReturnsTheOutcomeOfThisLink) {
    Shader vertex = new ShaderObject(ShaderObject::VERTEX_SHADER);
    Shader fragment = new ShaderObject(ShaderObject::FRAGMENT_SHADER);
    ASSERT_TRUE(vertex->compile(kPassingVertexSource, "v"));
    ASSERT_TRUE(fragment->compile(kPassingFragmentSource, "f"));
    Program program = new ShaderProgram;
    // Here the shaders are attached by handle and not by object, again once from each side, so
    // that form is covered by the link that follows.
    program->attach(vertex->handle);
    fragment->attach(program->handle);
    ASSERT_TRUE(program->link("p"));
    ChannelCapture capture;

    // A program that once linked must not report a failed relink as success.
    ASSERT_TRUE(fragment->compile(kUnlinkableFragmentSource, "f"));
    EXPECT_FALSE(program->link("p"));
    EXPECT_FALSE(program->linked);
    EXPECT_EQ(objectParameter(program->handle, GL_OBJECT_LINK_STATUS_ARB), 0);
    // The capture also holds what the recompile in between printed, so the message is searched for
    // and not expected at a fixed place.
    EXPECT_THAT(capture.messages(), ::testing::Contains("Failed to link shader program 'p'\n"));

    // The shaders stayed attached all along. Compiling again and linking again is enough to
    // recover, and the stored result must go back to true.
    ASSERT_TRUE(fragment->compile(kPassingFragmentSource, "f"));
    EXPECT_TRUE(program->link("p"));
    EXPECT_TRUE(program->linked);
}

TEST_F(ShaderProgramGLTest, ValidateReportsFailureAndLog) {
    struct Case {
        const char* label;
        // A function and not a finished program, so each one is built in its own turn of the loop,
        // under its trace label and before its capture starts.
        std::function<Program()> make;
        bool valid;
    };
    // The first case fails for want of a link. The second links but leaves two samplers of
    // different types on one texture unit, which GL can detect only when it validates. The third
    // must pass and print no status line.
    const Case cases[] = {
        {"never linked", [] { return Program(new ShaderProgram); }, false},
        {"sampler unit clash", [] { return linked(kPassingVertexSource, kUnitClashFragmentSource); }, false},
        {"sound", [] { return linked(kPassingVertexSource, kTintFragmentSource); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Program program = c.make();
        // False in the first case and true in the others, so the check below would notice
        // validate() writing either value.
        const bool linkedBefore = program->linked;
        ChannelCapture capture;

        EXPECT_EQ(program->validate(), c.valid);
        EXPECT_EQ(program->linked, linkedBefore) << "validation stores nothing";

        std::vector<std::string> expected;
        if (!c.valid) expected.push_back("Failed to validate shader program\n");
        // A passing validation may still have a log, which is then the only message.
        const std::string log = infoLog(program->handle);
        if (!log.empty()) expected.push_back(log + "\n");
        EXPECT_EQ(capture.messages(), expected);
    }
}

TEST_F(ShaderProgramGLTest, DisabledChannelGetsNothingYetResultsStand) {
    // In place before the helpers run, so their compiles and links must keep silent too, not just
    // the three calls below.
    ChannelCapture capture(false);
    Program good = linked(kPassingVertexSource, kTintFragmentSource);
    Program bad = unlinked(kPassingVertexSource, kUnlinkableFragmentSource);

    EXPECT_FALSE(bad->link("bad"));
    EXPECT_FALSE(bad->validate());
    EXPECT_TRUE(good->validate());
    EXPECT_THAT(capture.messages(), IsEmpty());
}

TEST_F(ShaderProgramGLTest, CopiesShareTheProgramObjectUntilTheLastGoes) {
    Program original = linked(kPassingVertexSource, kTintFragmentSource);
    original->enable();
    const unsigned int handle = original->handle;
    // Taken before the copy is made and compared as a difference, so the test does not depend on
    // how many references the helper left behind.
    const std::int32_t shaderRefs = original->objects[0]->refCount();

    Program copy = new ShaderProgram(*original);
    EXPECT_EQ(copy->handle, handle);
    EXPECT_TRUE(copy->linked);
    EXPECT_TRUE(copy->enabled);
    ASSERT_EQ(copy->objects.count(), 2u);
    EXPECT_EQ(copy->objects[0], original->objects[0]);
    EXPECT_EQ(original->objects[0]->refCount(), shaderRefs + 1) << "the copy references each element";

    // An own reference to the first shader, so that its count can still be read once both programs
    // are gone.
    const qv::Reference<qv::ReferenceCount> element = original->objects[0];
    original = nullptr;
    EXPECT_TRUE(objectExists(handle)) << "deleted while a copy still names it";
    // The program enabled through the original is still the current one in GL, so the copy can set
    // a uniform without enabling it again.
    copy->setUniform("tint", 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(floats(*copy, "tint", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    // GL keeps a deleted program alive while it is in use. Without this step it would still exist
    // when the check after the last release asks for it.
    copy->disable();

    copy = nullptr;
    // A second delete of the same name would have raised GL_INVALID_VALUE.
    ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(objectExists(handle)) << "the last copy deletes it";
    // One reference is left, the local one. A higher count would mean that a program forgot to
    // release its list.
    EXPECT_EQ(element->refCount(), 1) << "both programs released their references";
}

TEST_F(ShaderProgramGLTest, AssignmentReleasesTheOldProgramObject) {
    Program source = linked(kPassingVertexSource, kTintFragmentSource);
    Program target = new ShaderProgram;
    // Holds on to the old program, so that the first assignment must leave it alive and the second
    // must delete it.
    Program targetCopy = new ShaderProgram(*target);
    const unsigned int oldHandle = target->handle;

    *target = *source;
    EXPECT_EQ(target->handle, source->handle);
    EXPECT_TRUE(target->linked);
    EXPECT_EQ(target->objects.count(), 2u);
    EXPECT_TRUE(objectExists(oldHandle)) << "another copy still names the old program";
    // The count tells how many references point to this very object, which an assignment of its
    // contents does not change. Taking over the source's count would free the object too early or
    // too late.
    EXPECT_EQ(target->refCount(), 1) << "assignment leaves the count alone";

    *targetCopy = *source;
    ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(objectExists(oldHandle)) << "nothing names the old program any more";

    *target = *target;
    // With the other two gone target is the last holder, so the program's survival depends on the
    // self-assignment above having kept both handle and count.
    source = nullptr;
    targetCopy = nullptr;
    // Read now, because target is null when the last check needs the number.
    const unsigned int sharedHandle = target->handle;
    EXPECT_TRUE(objectExists(sharedHandle));
    target = nullptr;
    ASSERT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_FALSE(objectExists(sharedHandle));
}

TEST_F(ShaderProgramGLTest, GoingAwayUnderAnotherContextLeavesBothContextsPrograms) {
    Program program = new ShaderProgram;
    // Noted while the fixture's context is current; the same number will stand for a different
    // program in the context created below.
    const unsigned int handle = program->handle;
    ASSERT_NE(handle, 0u);
    {
        HeadlessContext other(contextOptions());
        ASSERT_TRUE(other.valid()) << other.error();
        // Programs are created until one has the same number, so that a delete sent to the wrong
        // context would have something to hit.
        const std::vector<unsigned int> theirs = createUpTo(handle, [] { return qv_glCreateProgramObjectARB(); });
        ASSERT_EQ(theirs.back(), handle);
        ChannelCapture capture;

        // Released with the foreign context current. The program must notice that its number
        // belongs elsewhere, report it and make no delete.
        program = nullptr;
        EXPECT_TRUE(objectExists(handle)) << "this context's program of the same number";
        EXPECT_EQ(capture.text(), "GL objects abandoned: 1 names of another context left undeleted\n");
        for (unsigned int name : theirs) qv_glDeleteObjectARB(name);
    }
    // Back to the first context, where the abandoned program must still be found; its owner is
    // gone, so the test then deletes it by number.
    ASSERT_TRUE(context().makeCurrent());
    EXPECT_TRUE(objectExists(handle)) << "abandoned, not deleted";
    qv_glDeleteObjectARB(handle);
}

// Walks through the rules of the comparison: list length first, then the first pair of elements
// that differ, by address. Each result is checked in both directions, because equality shows only
// as false both ways.
TEST_F(ShaderProgramGLTest, OrderIsByObjectsAloneCountFirst) {
    const qv::Reference<qv::ReferenceCount> a = new qv::ReferenceCount;
    const qv::Reference<qv::ReferenceCount> b = new qv::ReferenceCount;
    // Addresses are compared as integers, since < on pointers to unrelated objects has no order
    // fixed by the language.
    const auto address = [](const qv::Reference<qv::ReferenceCount>& r) {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(r.get()));
    };
    // Which of the two lies lower in memory changes from run to run, so they are sorted here and
    // the expectations can speak of low and high.
    const qv::Reference<qv::ReferenceCount>& low = address(a) < address(b) ? a : b;
    const qv::Reference<qv::ReferenceCount>& high = address(a) < address(b) ? b : a;

    Program first = new ShaderProgram;
    Program second = new ShaderProgram;
    // Makes sure the handles differ, or the equality checked next would not show that handles are
    // left out of the order.
    ASSERT_NE(first->handle, second->handle);
    EXPECT_FALSE(*first < *second) << "empty lists are equal whatever the handles";
    EXPECT_FALSE(*second < *first);

    // One element orders before two, even when its element is the higher one.
    first->objects.push_back(high);
    // The elements alone would put second first, as low comes before high. Only the shorter length
    // of first, 1 against 2, can make it the smaller one.
    second->objects.push_back(low);
    second->objects.push_back(low);
    EXPECT_TRUE(*first < *second);
    EXPECT_FALSE(*second < *first);

    // Equal counts: the first differing pointer decides.
    second->objects.clear();
    // Now both hold one element, low in second and high in first, so the result turns round
    // compared with the lists before.
    second->objects.push_back(low);
    EXPECT_TRUE(*second < *first);
    EXPECT_FALSE(*first < *second);

    first->objects.clear();
    // Both lists hold the same single pointer, while the handles still differ, so neither program
    // may come before the other.
    first->objects.push_back(low);
    EXPECT_FALSE(*first < *second) << "equal lists";
    EXPECT_FALSE(*second < *first);
    // The lists become low, low and low, high. A comparison that stopped after the first pair
    // would call them equal.
    first->objects.push_back(low);
    second->objects.push_back(high);
    EXPECT_TRUE(*first < *second) << "the second element decides after an equal first";
}

}  // namespace
}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// The texture capsule on a real Mesa context: its 78 printed lines, the
// generation mode of each coordinate, the one line a change makes, what a
// reset puts back on every unit, the 1D-or-2D target rule, the active unit
// it leaves, its error lines and the switch.
//
// The program runs twice: on Mesa's default context, and on a GL 1.2
// context without the multitexture capability, where only unit 0 is read
// and put back, from whichever unit is active.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/TextureStateCapsule.h>

#include <functional>
#include <string>
#include <vector>

#include "GLTest.h"
#include "OutputLines.h"
#include "StandardError.h"

namespace qvGL::test {
namespace {

using tools::ScopedEnvironment;
using tools::StderrCapture;

using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::Not;

// Passed as a parameter name to make GL answer with GL_INVALID_ENUM.
constexpr GLenum kNotAnEnum = 0xFFFF;
// The number of units the record has entries for. It does not depend on the context, so unread
// units still have entries to print and check.
constexpr int kUnits = TextureStateMiniStruct::kUnits;

// A comparison writes this line and the closing one even when nothing differs. Tests therefore
// expect kStarting + kFinished for equal states, not empty output.
const std::string kStarting =
    "Starting Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons:\n";
const std::string kFinished =
    "Finished Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons.\n";

// Keeps the switch on and captures standard error for the length of a test, and collects the
// textures the test makes so that TearDown can delete them.
class TextureStateCapsuleGLTest : public GLTest {
protected:
    // Asked at run time, so the same tests can follow either of the two contexts they are run on.
    static bool multitexture() { return extensionExists(kMultitexture); }
    // The units the capsule reads on this context.
    static int unitsRead() { return multitexture() ? kUnits : 1; }
    // Does nothing without the capability, so loops can call it without a check. A change meant
    // for unit 2 would then land on the unit already active, which is why such cases are marked or
    // skipped.
    static void activate(int unit) {
        if (multitexture()) qv_glActiveTexture(GL_TEXTURE0 + unit);
    }
    // GL reports the active unit as an enumerant, so GL_TEXTURE2 becomes 2 here.
    static GLint activeUnit() { return integer(GL_ACTIVE_TEXTURE) - GL_TEXTURE0; }
    // Binds on the unit active at the time of the call and leaves the texture bound there. Callers
    // select the unit first.
    GLuint newTexture(GLenum target) {
        GLuint name = 0;
        qv_glGenTextures(1, &name);
        qv_glBindTexture(target, name);
        textures_.push_back(name);
        return name;
    }
    void TearDown() override {
        // Runs before the base class tears down its part. Deleting a bound texture puts the
        // default texture back at that binding.
        if (!textures_.empty()) qv_glDeleteTextures(GLsizei(textures_.size()), textures_.data());
        GLTest::TearDown();
    }

    // A test that needs the switch off overrides this with a second ScopedEnvironment in its own
    // scope.
    ScopedEnvironment debug_{"TOLVEN_DEBUG", ""};
    StderrCapture err_;
    std::vector<GLuint> textures_;
};

TEST_F(TextureStateCapsuleGLTest, PrintsItsSeventyEightLines) {
    TextureStateCapsule capsule;
    capsule.captureTextureState();
    capsule.printCapturedTextureState();
    const std::string text = err_.text();
    std::vector<std::string> lines = linesOf(text);
    // Two environment lines, 4 coordinates * 4 units * 3 lines = 48, and 4 units * 7 lines = 28
    // make 78. The check is an ASSERT because the fixed indices below would otherwise run past the
    // end.
    ASSERT_EQ(lines.size(), 78u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"GL_TEXTURE_ENV_COLOR: (0.000000 0.000000 0.000000 0.000000)\n",
                                        "GL_TEXTURE_ENV_MODE 8448\n", "GL_S GL_TEXTURE_GEN_MODE 9216\n",
                                        "GL_S GL_EYE_PLANE: (1.000000 0.000000 0.000000 0.000000)\n",
                                        "GL_S GL_OBJECT_PLANE: (1.000000 0.000000 0.000000 0.000000)\n"}));
    // Four units of three lines per coordinate; the unit is not named.
    for (const char* coordinate : {"GL_S ", "GL_T ", "GL_R ", "GL_Q "}) {
        EXPECT_EQ(linesStartingWith(text, coordinate).size(), 12u) << coordinate;
    }
    // The parameter lines start after the 2 + 48 lines before them. Unit n begins at 50 + 7 * n,
    // so unit 3 begins at 71.
    EXPECT_EQ(lines[50], "Tex Unit 0: GL_TEXTURE_MAG_FILTER[i]: 9729\n");
    // GL's initial values in decimal: 9986 is GL_NEAREST_MIPMAP_LINEAR and 10497 GL_REPEAT.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 51, lines.begin() + 57),
              (std::vector<std::string>{"Tex Unit 0: GL_TEXTURE_MIN_FILTER[i]: 9986\n",
                                        "Tex Unit 0: GL_TEXTURE_WRAP_S[i]: 10497\n",
                                        "Tex Unit 0: GL_TEXTURE_WRAP_T[i]: 10497\n",
                                        "Tex Unit 0: GL_TEXTURE_PRIORITY[i]: 1.000000\n",
                                        "Tex Unit 0: GL_TEXTURE_RESIDENT[i]: 1\n",
                                        "Tex Unit 0: GL_TEXTURE_BORDER_COLOR: (0.000000 0.000000 0.000000 0.000000)\n"}));
    for (int n = 0; n < kUnits; ++n) {
        EXPECT_EQ(linesStartingWith(text, "Tex Unit " + std::to_string(n) + ": ").size(), 7u) << n;
    }
    // A unit that was not read prints the zeros of its entries.
    EXPECT_EQ(lines[71], multitexture() ? "Tex Unit 3: GL_TEXTURE_MAG_FILTER[i]: 9729\n"
                                        : "Tex Unit 3: GL_TEXTURE_MAG_FILTER[i]: 0\n");

    // Printing the current state takes a fresh reading. Nothing changed in GL since the capture,
    // so the text must match, including the zeros of units that are not read.
    err_.clear();
    capsule.printCurrentTextureState();
    EXPECT_EQ(err_.text(), text);
}

TEST_F(TextureStateCapsuleGLTest, EachCoordinateKeepsItsOwnGenerationMode) {
    // Three different modes, so that a reading which mixed up coordinates or used one mode for all
    // would show. These calls act on unit 0, the active one.
    qv_glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    qv_glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    qv_glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    TextureStateCapsule capsule;
    capsule.captureTextureState();
    capsule.printCapturedTextureState();
    const std::string text = err_.text();
    // The first of a coordinate's lines is the one of unit 0, where the modes were set. 9218 is
    // GL_SPHERE_MAP.
    EXPECT_EQ(linesStartingWith(text, "GL_S GL_TEXTURE_GEN_MODE").at(0), "GL_S GL_TEXTURE_GEN_MODE 9218\n");
    EXPECT_EQ(linesStartingWith(text, "GL_T GL_TEXTURE_GEN_MODE").at(0), "GL_T GL_TEXTURE_GEN_MODE 9216\n");
    EXPECT_EQ(linesStartingWith(text, "GL_R GL_TEXTURE_GEN_MODE").at(0), "GL_R GL_TEXTURE_GEN_MODE 9217\n");
    // Q was not set, so it still shows the initial GL_EYE_LINEAR.
    EXPECT_EQ(linesStartingWith(text, "GL_Q GL_TEXTURE_GEN_MODE").at(0), "GL_Q GL_TEXTURE_GEN_MODE 9216\n");
}

// One row of the test below: a label for failure messages, whether the change needs a unit other
// than 0, the change itself, and the single line expected between the opening and closing ones.
struct OneChange {
    const char* what;
    bool needsMultitexture;
    std::function<void()> change;
    const char* line;
};

TEST_F(TextureStateCapsuleGLTest, OneChangeWritesOneLineStoredValueFirst) {
    // Units without a texture of their own would share the default one.
    for (int n = unitsRead() - 1; n >= 0; --n) {
        // Counting down leaves unit 0 active after the loop. The capture below reads the
        // environment before it selects a unit, so it has to start from the same unit as the
        // comparisons.
        activate(n);
        newTexture(GL_TEXTURE_2D);
    }
    // The changes that select another unit go back to unit 0 at their end, so the environment is
    // compared with that of the unit it was captured from.
    const OneChange cases[] = {
        {"wrap S of the texture on unit 2", true,
         [] {
             // Unit 2 has its own texture bound, so the wrap mode changes for that unit alone.
             // 10497 is GL_REPEAT and 10496 GL_CLAMP.
             activate(2);
             qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
             activate(0);
         },
         "Tex Unit 2: GL_TEXTURE_WRAP_S[i] Differs: Stored: 10497 vs Current State 10496\n"},
        {"environment colour", false,
         [] {
             // Fractions that are exact in binary and lie between 0 and 1, so neither rounding nor
             // clamping alters the printed values.
             const GLfloat color[] = {0.25f, 0.5f, 0.75f, 1};
             qv_glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
         },
         "GL_TEXTURE_ENV_COLOR Differs: Stored: (0.000000 0.000000 0.000000 0.000000) vs Current State "
         "(0.250000 0.500000 0.750000 1.000000)\n"},
        {"environment mode", false, [] { qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); },
         "GL_TEXTURE_ENV_MODE Differs: Stored: 8448 vs Current State 7681\n"},
        {"generation mode of R on unit 0", false, [] { qv_glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR); },
         "Unit 0: GL_R GL_TEXTURE_GEN_MODE Differs: Stored: 9216 vs Current State 9217\n"},
        {"eye plane of T on unit 1", true,
         [] {
             // GL multiplies an eye plane by the inverse of the modelview matrix when it is set.
             // The expected line shows the plane unchanged, which holds while that matrix is the
             // identity.
             const GLfloat plane[] = {0, 0, 1, 0};
             activate(1);
             qv_glTexGenfv(GL_T, GL_EYE_PLANE, plane);
             activate(0);
         },
         "Unit 1: GL_T GL_EYE_PLANE Differs: Stored: (0.000000 1.000000 0.000000 0.000000) vs Current State "
         "(0.000000 0.000000 1.000000 0.000000)\n"},
        {"object plane of Q on unit 3", true,
         [] {
             // Object planes are stored as given, without the matrix step of eye planes.
             const GLfloat plane[] = {0, 0, 0, 2};
             activate(3);
             qv_glTexGenfv(GL_Q, GL_OBJECT_PLANE, plane);
             activate(0);
         },
         "Unit 3: GL_Q GL_OBJECT_PLANE Differs: Stored: (0.000000 0.000000 0.000000 0.000000) vs Current State "
         "(0.000000 0.000000 0.000000 2.000000)\n"},
        {"border colour on unit 0", false,
         [] {
             const GLfloat color[] = {0, 0, 0, 0.5f};
             qv_glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, color);
         },
         "Tex Unit 0: GL_TEXTURE_BORDER_COLOR Differs: Stored: (0.000000 0.000000 0.000000 0.000000) vs Current "
         "State (0.000000 0.000000 0.000000 0.500000)\n"},
        {"priority on unit 0", false, [] { qv_glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 0.5f); },
         "Tex Unit 0: GL_TEXTURE_PRIORITY[i] Differs: Stored: 1.000000 vs Current State 0.500000\n"},
    };
    TextureStateCapsule capsule;
    // The baseline: a comparison straight after the capture finds nothing, so any line in the loop
    // comes from the change made there.
    capsule.captureTextureState();
    capsule.compareToTextureState();
    EXPECT_EQ(err_.text(), kStarting + kFinished);
    for (const OneChange& c : cases) {
        if (c.needsMultitexture && !multitexture()) continue;
        SCOPED_TRACE(c.what);
        c.change();
        err_.clear();
        capsule.compareToTextureState();
        // The whole text is compared, so a second differing value would fail the case as surely as
        // a wrong line.
        EXPECT_EQ(err_.text(), kStarting + c.line + kFinished);
        // Puts the captured values back for the next case. Otherwise differences would pile up:
        // the environment mode case would also print the line of the environment colour.
        capsule.resetTextureState();
    }
}

// Values of unit n, coordinate c that differ from GL's initial ones and from each other.
GLfloat planeValue(int n, int c, int k) { return GLfloat(1 + n * 16 + c * 4 + k) / 8; }

TEST_F(TextureStateCapsuleGLTest, ResetPutsBackEveryUnitRead) {
    const GLenum coordinates[] = {GL_S, GL_T, GL_R, GL_Q};
    for (int n = 0; n < unitsRead(); ++n) {
        activate(n);
        newTexture(GL_TEXTURE_2D);
        for (int c = 0; c < 4; ++c) {
            GLfloat eye[4], object[4];
            for (int k = 0; k < 4; ++k) {
                // Unit 1, coordinate T, component 2 gives (1 + 16 + 4 + 2) / 8 = 2.875. Eighths
                // are exact in a float, and the object plane takes the negative, so swapped units,
                // coordinates or planes would be noticed.
                eye[k] = planeValue(n, c, k);
                object[k] = -planeValue(n, c, k);
            }
            // Sphere maps exist for S and T only.
            GLenum mode = c < 2 && n % 2 == 1 ? GL_SPHERE_MAP : (c + n) % 2 ? GL_EYE_LINEAR : GL_OBJECT_LINEAR;
            // On even units S and R get GL_OBJECT_LINEAR, T and Q GL_EYE_LINEAR. On odd units S
            // and T get GL_SPHERE_MAP, R GL_EYE_LINEAR and Q GL_OBJECT_LINEAR.
            qv_glTexGeni(coordinates[c], GL_TEXTURE_GEN_MODE, mode);
            // The reset sets the plane that the capture read back, and GL applies the inverse
            // modelview matrix on each setting. The round trip keeps the values only under an
            // identity matrix.
            qv_glTexGenfv(coordinates[c], GL_EYE_PLANE, eye);
            qv_glTexGenfv(coordinates[c], GL_OBJECT_PLANE, object);
        }
        // The red component tells the units apart: 0, 0.25, 0.5 and 0.75.
        const GLfloat border[] = {0.25f * n, 0.5f, 0.75f, 1};
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
        // From 0.125 on unit 0 to 0.5 on unit 3, inside the range of 0 to 1 to which GL clamps
        // priorities.
        qv_glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 0.125f * (n + 1));
        qv_glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    }
    // Each unit has its own environment, and the capsule handles only that of the unit active when
    // it starts. The environment is therefore set, captured and reset with unit 0 active.
    activate(0);
    const GLfloat envColor[] = {0.5f, 0.25f, 0.125f, 1};
    qv_glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envColor);
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);

    TextureStateCapsule capsule;
    capsule.captureTextureState();

    // The second round moves the state away from the captured values. Even if GL clamps these
    // colours to 1, they differ from the captured ones, whose green is at most 0.5.
    const GLfloat other[] = {3, 3, 3, 3};
    for (int n = 0; n < unitsRead(); ++n) {
        activate(n);
        for (GLenum coordinate : coordinates) {
            qv_glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
            qv_glTexGenfv(coordinate, GL_EYE_PLANE, other);
            qv_glTexGenfv(coordinate, GL_OBJECT_PLANE, other);
        }
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        qv_glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 1);
        qv_glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, other);
    }
    activate(0);
    qv_glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, other);
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);

    capsule.resetTextureState();
    // Any value the reset failed to put back would appear as a line between the opening and
    // closing ones.
    capsule.compareToTextureState();
    EXPECT_EQ(err_.text(), kStarting + kFinished);
    // One value is read straight from GL, without the capsule, on the last unit read: 3 with the
    // capability, 0 without.
    activate(unitsRead() - 1);
    GLint wrapT = 0;
    qv_glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(wrapT, GL_MIRRORED_REPEAT);
}

TEST_F(TextureStateCapsuleGLTest, AUnitWithTheOneDimensionalTargetEnabledReadsAndResetsThatTarget) {
    // Units 0 and 2 with the capability, unit 0 alone without.
    for (int n = 0; n < unitsRead(); n += 2) {
        SCOPED_TRACE("unit " + std::to_string(n));
        activate(n);
        // Both textures are bound on the same unit with different magnification filters, so the
        // captured filter tells which target was read.
        GLuint oneD = newTexture(GL_TEXTURE_1D);
        qv_glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GLuint twoD = newTexture(GL_TEXTURE_2D);
        qv_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TextureStateCapsule capsule;

        // Enables belong to the active unit, so the test has to select unit n around each enable
        // and disable.
        qv_glEnable(GL_TEXTURE_1D);
        qv_glEnable(GL_TEXTURE_2D);
        activate(0);
        capsule.captureTextureState();
        EXPECT_EQ(capsule.stored.magFilter[n], GL_NEAREST) << "both enabled: the 1D target";

        activate(n);
        // Both go off, yet the 2D target is read: the choice depends on GL_TEXTURE_1D alone and
        // does not ask whether GL_TEXTURE_2D is enabled.
        qv_glDisable(GL_TEXTURE_1D);
        qv_glDisable(GL_TEXTURE_2D);
        activate(0);
        capsule.captureTextureState();
        EXPECT_EQ(capsule.stored.magFilter[n], GL_LINEAR) << "neither enabled: the 2D target";

        activate(n);
        qv_glEnable(GL_TEXTURE_1D);
        activate(0);
        capsule.captureTextureState();
        activate(n);
        // The record does not hold the target it was read from. With the enable gone by the time
        // of the reset, the values captured from the 1D texture are written to the 2D one, turning
        // its GL_LINEAR into GL_NEAREST.
        qv_glDisable(GL_TEXTURE_1D);
        activate(0);
        capsule.resetTextureState();
        activate(n);
        GLint mag = 0;
        qv_glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        EXPECT_EQ(mag, GL_NEAREST) << "the 1D texture's parameters went to the 2D target";
        // A reset writes parameters to whatever is bound and leaves both bindings as they were.
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(twoD));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_1D), GLint(oneD));
        activate(0);
    }
}

TEST_F(TextureStateCapsuleGLTest, ComparingKeepsTheActiveUnitAndTheOthersLeaveUnitZero) {
    if (!multitexture()) GTEST_SKIP() << "one unit only";
    TextureStateCapsule capsule;
    // The lambdas share one capsule by reference, so the reset at the end puts back what the
    // capture at the start stored.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"capture", [&] { capsule.captureTextureState(); }},
        {"compare", [&] { capsule.compareToTextureState(); }},
        {"print current", [&] { capsule.printCurrentTextureState(); }},
        {"reset", [&] { capsule.resetTextureState(); }},
    };
    for (const auto& [what, operation] : operations) {
        SCOPED_TRACE(what);
        // Selected anew for each operation, since all but the comparison leave unit 0 active.
        qv_glActiveTexture(GL_TEXTURE2);
        operation();
        // The comparison works between an attribute push and pop, and the pop restores the active
        // unit. The others end their walk on unit 0. The label is made a std::string so that its
        // text is compared, not a pointer.
        EXPECT_EQ(activeUnit(), std::string(what) == "compare" ? 2 : 0);
    }
}

TEST_F(TextureStateCapsuleGLTest, WithoutTheCapabilityOnlyTheActiveUnitIsReadAsUnitZero) {
    if (multitexture()) GTEST_SKIP() << "runs on the context without the multitexture capability";
    // Mesa keeps the unit switch working; the capsule does not use it.
    qv_glActiveTexture(GL_TEXTURE1);
    // Set on unit 1, which is active, so that the entry of unit 0 can show where its value came
    // from.
    qv_glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    TextureStateCapsule capsule;
    capsule.captureTextureState();
    EXPECT_EQ(activeUnit(), 1);
    // The value set on unit 1 arrives in the entry of unit 0, because the capsule selects nothing
    // and reads what is active.
    EXPECT_EQ(capsule.stored.genMode[0][0], GL_SPHERE_MAP);
    for (int n = 1; n < kUnits; ++n) {
        // A unit that had been read would hold GL's initial 9216 for T and 10497 for wrap S, so a
        // zero means that no reading took place.
        EXPECT_EQ(capsule.stored.genMode[n][1], 0) << n;
        EXPECT_EQ(capsule.stored.wrapS[n], 0) << n;
    }
    // The change is made on unit 1 again, but the comparison line calls it unit 0, after the entry
    // it is kept in.
    qv_glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    capsule.compareToTextureState();
    EXPECT_EQ(err_.text(), kStarting + "Unit 0: GL_T GL_TEXTURE_GEN_MODE Differs: Stored: 9216 vs Current State 9217\n" +
                               kFinished);
    // Calls GL directly, because activate() does nothing on this context.
    qv_glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureStateCapsuleGLTest, GetAndSetWriteTheirOwnErrorLines) {
    GLfloat f[4] = {};
    GLint i[4] = {};
    using C = TextureStateCapsule;
    // The target or coordinate is valid in each row, so the bad parameter name alone causes the
    // error. The float and integer forms share a line. The setters' lines have a space before the
    // colon and the getters' do not, and the exact comparison keeps it so.
    const std::vector<std::pair<std::function<void()>, const char*>> cases = {
        {[&] { C::getGLFloatTexEnvState(kNotAnEnum, f); }, "GL Error After glGetTexEnv: invalid enumerant\n"},
        {[&] { C::getGLIntTexEnvState(kNotAnEnum, i); }, "GL Error After glGetTexEnv: invalid enumerant\n"},
        {[&] { C::setGLFloatTexEnvState(kNotAnEnum, f); }, "GL Error After glTexEnv : invalid enumerant\n"},
        {[&] { C::setGLIntTexEnvState(kNotAnEnum, i); }, "GL Error After glTexEnv : invalid enumerant\n"},
        {[&] { C::getGLFloatTexGenState(GL_S, kNotAnEnum, f); }, "GL Error After glGetTexGen: invalid enumerant\n"},
        {[&] { C::getGLIntTexGenState(GL_S, kNotAnEnum, i); }, "GL Error After glGetTexGen: invalid enumerant\n"},
        {[&] { C::setGLFloatTexGenState(GL_S, kNotAnEnum, f); }, "GL Error After glTexGen : invalid enumerant\n"},
        {[&] { C::setGLIntTexGenState(GL_S, kNotAnEnum, i); }, "GL Error After glTexGen : invalid enumerant\n"},
        {[&] { C::getGLFloatTexParameterState(GL_TEXTURE_2D, kNotAnEnum, f); },
         "GL Error After glGetTexParameter: invalid enumerant\n"},
        {[&] { C::getGLIntTexParameterState(GL_TEXTURE_2D, kNotAnEnum, i); },
         "GL Error After glGetTexParameter: invalid enumerant\n"},
        {[&] { C::setGLFloatTexParameterState(GL_TEXTURE_2D, kNotAnEnum, f); },
         "GL Error After glTexParameter : invalid enumerant\n"},
        {[&] { C::setGLIntTexParameterState(GL_TEXTURE_2D, kNotAnEnum, i); },
         "GL Error After glTexParameter : invalid enumerant\n"},
    };
    for (const auto& [operation, line] : cases) {
        SCOPED_TRACE(line);
        // Cleared for each case, so the text holds the line of this one operation and would show a
        // second error.
        err_.clear();
        operation();
        EXPECT_EQ(err_.text(), line);
    }
}

TEST_F(TextureStateCapsuleGLTest, WithoutTheSwitchNothingHappens) {
    // Built while the fixture still has the switch on. That nothing happens below shows that the
    // operations look at the switch when they are called, not when the capsule is made.
    TextureStateCapsule capsule;
    // Goes to unit 0, before unit 2 is selected. The check at the end returns to unit 0 to read it
    // back.
    qv_glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    activate(2);
    // A null value removes the variable until the end of the test.
    ScopedEnvironment off("TOLVEN_DEBUG", nullptr);
    capsule.captureTextureState();
    capsule.resetTextureState();
    capsule.compareToTextureState();
    capsule.printCapturedTextureState();
    capsule.printCurrentTextureState();
    EXPECT_EQ(err_.text(), "");
    // A capture that ran would have stored 8448 from unit 2, or GL_ADD from unit 0 without the
    // capability.
    EXPECT_EQ(capsule.stored.envMode, 0);
    EXPECT_EQ(activeUnit(), multitexture() ? 2 : 0) << "no unit was switched";
    // With the capability, the mode set at the start belongs to unit 0, while unit 2 is still
    // active here.
    activate(0);
    GLint mode = 0;
    qv_glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_ADD);
}

}  // namespace
}  // namespace qvGL::test

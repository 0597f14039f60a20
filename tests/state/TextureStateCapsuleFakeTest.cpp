// SPDX-License-Identifier: MIT
// The texture capsule seen from the driver: no call at all without
// TOLVEN_DEBUG; the calls of a reading, a comparison and a reset in their
// order, with the units they select, the coordinates and parameters they
// name and the target the live GL_TEXTURE_1D enable chooses.
//
// Built twice: with the multitexture capability, and without it
// (QVGL_TEST_NO_MULTITEXTURE), where no unit is ever selected.

#include <gtest/gtest.h>

#include <qvGL/state/TextureStateCapsule.h>

#include <string>
#include <vector>

#include "CapsuleFakeTest.h"

namespace fakegl {
namespace {

using qvGL::TextureStateCapsule;
using qvGL::TextureStateMiniStruct;
using Names = std::vector<std::string>;
using Values = std::vector<std::uint64_t>;
using TextureStateCapsuleFakeTest = CapsuleFakeTest;

void append(Names& to, const Names& from) { to.insert(to.end(), from.begin(), from.end()); }

// Units 1 to 3, each selected, and then unit 0 with the capability; unit 0 alone without.
Names onEachUnit(bool multitexture, const Names& perUnit) {
    // With the capability the result holds four groups of one selection plus perUnit, so three
    // names become 4 * (1 + 3) = 16. Without it the result is perUnit unchanged.
    Names names;
    if (multitexture) {
        for (int n = 1; n <= 3; ++n) {
            names.push_back("glActiveTexture");
            append(names, perUnit);
        }
        names.push_back("glActiveTexture");
    }
    append(names, perUnit);
    return names;
}

Names readingCalls(bool multitexture) {
    // The environment is read first, before any unit is selected, so it comes from whichever unit
    // is active. Four coordinate passes and one parameter pass follow. With the capability that
    // makes 2 + 4 * 16 + 4 * 9 = 102 names, without it 2 + 4 * 3 + 8 = 22.
    Names names{"glGetTexEnviv", "glGetTexEnvfv"};
    for (int c = 0; c < 4; ++c) {
        append(names, onEachUnit(multitexture, {"glGetTexGeniv", "glGetTexGenfv", "glGetTexGenfv"}));
    }
    append(names, onEachUnit(multitexture, {"glGetBooleanv", "glGetTexParameteriv", "glGetTexParameteriv",
                                            "glGetTexParameteriv", "glGetTexParameteriv", "glGetTexParameterfv",
                                            "glGetTexParameterfv", "glGetTexParameteriv"}));
    return names;
}

// The units selected by one pass over the units, repeated.
Values unitSwitches(bool multitexture, int passes) {
    // Empty without the capability, which is how the tests state that no selection is made at all.
    // With it, five passes give 20 values.
    Values units;
    if (!multitexture) return units;
    for (int p = 0; p < passes; ++p) units.insert(units.end(), {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3, GL_TEXTURE0});
    return units;
}

TEST_F(TextureStateCapsuleFakeTest, WithoutTheSwitchOnlyTheStaticOperationsCallGL) {
    TextureStateCapsule capsule;
    EXPECT_TRUE(calls().empty()) << "the constructor makes no call";
    capsule.captureTextureState();
    capsule.compareToTextureState();
    capsule.printCapturedTextureState();
    capsule.printCurrentTextureState();
    capsule.resetTextureState();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(err_.text(), "");

    // The static operations do not consult the switch, so these three reach the driver although
    // TOLVEN_DEBUG is not set here.
    float f[4] = {};
    int i[4] = {};
    TextureStateCapsule::getGLIntTexEnvState(GL_TEXTURE_ENV_MODE, i);
    TextureStateCapsule::setGLFloatTexGenState(GL_Q, GL_OBJECT_PLANE, f);
    TextureStateCapsule::setGLIntTexParameterState(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, i);
    EXPECT_EQ(namesBesidesProbes(), (Names{"glGetTexEnviv", "glTexGenfv", "glTexParameteriv"}));
    // calls() also keeps the probes that namesBesidesProbes() leaves out. The three operations
    // therefore sit at 1, 4 and 7: one recorded call precedes the first, and two lie between
    // neighbours. A change in the probing moves these indices.
    EXPECT_EQ(calls()[1].args, (std::vector<Argument>{int32(GL_TEXTURE_ENV), int32(GL_TEXTURE_ENV_MODE), pointer(i)}));
    EXPECT_EQ(calls()[4].args, (std::vector<Argument>{int32(GL_Q), int32(GL_OBJECT_PLANE), pointer(f)}));
    EXPECT_EQ(calls()[7].args,
              (std::vector<Argument>{int32(GL_TEXTURE_1D), int32(GL_TEXTURE_WRAP_T), pointer(i)}));
}

TEST_F(TextureStateCapsuleFakeTest, AReadingGoesByCoordinateThenUnitAndTakesTheTargetFromTheLiveEnable) {
    debug_.set("");
    TextureStateCapsule capsule;
    capsule.captureTextureState();
    // The whole sequence is compared, so an added, dropped or reordered call fails here.
    EXPECT_EQ(namesBesidesProbes(), readingCalls(kMultitexture)) << "no glFinish, no attribute push";
    // Five passes: one for each of the four coordinates and one for the texture parameters.
    EXPECT_EQ(argumentOfEach("glActiveTexture", 0), unitSwitches(kMultitexture, 5));

    const int units = kMultitexture ? 4 : 1;
    Values coordinates;
    // Each coordinate repeats once per unit before the next begins: S four times, then T, with the
    // capability; S, T, R, Q once each without.
    for (GLenum c : {GL_S, GL_T, GL_R, GL_Q}) coordinates.insert(coordinates.end(), units, c);
    EXPECT_EQ(argumentOfEach("glGetTexGeniv", 0), coordinates);
    // Argument 0 is the coordinate and argument 1 the parameter name. The eye plane is asked for
    // before the object plane.
    EXPECT_EQ(argumentOfEach("glGetTexGenfv", 1).at(0), std::uint64_t{GL_EYE_PLANE});
    EXPECT_EQ(argumentOfEach("glGetTexGenfv", 1).at(1), std::uint64_t{GL_OBJECT_PLANE});
    EXPECT_EQ(argumentOfEach("glGetBooleanv", 0), Values(units, GL_TEXTURE_1D));
    // The fake enables nothing, so every unit reads its 2D target.
    EXPECT_EQ(argumentOfEach("glGetTexParameteriv", 0), Values(5 * units, GL_TEXTURE_2D));
    // Unit 0 is read last, so the last five integer queries are its own. Residency comes after the
    // two float queries in the full sequence, but is still the fifth integer query.
    const Values intParameters = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S,
                                  GL_TEXTURE_WRAP_T, GL_TEXTURE_RESIDENT};
    const Values ints = argumentOfEach("glGetTexParameteriv", 1);
    EXPECT_EQ(Values(ints.end() - 5, ints.end()), intParameters);
    const Values floats = argumentOfEach("glGetTexParameterfv", 1);
    EXPECT_EQ(Values(floats.end() - 2, floats.end()), (Values{GL_TEXTURE_PRIORITY, GL_TEXTURE_BORDER_COLOR}));
    // Unit 0 last, into its own entries; units 1 to 3 first with the capability.
    EXPECT_EQ(argumentOfEach("glGetTexParameteriv", 2).back(), pointer(&capsule.stored.resident[0]).bits);
    // With the capability the first destinations belong to unit 1. The record is indexed by unit
    // and then coordinate, so eyePlane[1][0] is the S plane of unit 1.
    if (kMultitexture) {
        EXPECT_EQ(argumentOfEach("glGetTexParameteriv", 2).front(), pointer(&capsule.stored.magFilter[1]).bits);
        EXPECT_EQ(argumentOfEach("glGetTexGenfv", 2).front(), pointer(capsule.stored.eyePlane[1][0]).bits);
    }
}

// A driver's unit count bounds every walk: units it lacks are neither
// selected nor read, and the record keeps their entries.
TEST_F(TextureStateCapsuleFakeTest, OnlyTheUnitsTheDriverHasAreVisited) {
    if (!kMultitexture) GTEST_SKIP() << "without multitexturing no unit is selected at all";
    struct Case {
        GLint driverUnits;
        Values selected;  // by one walk
    };
    // Counts above four are cut to the four units the record holds, and unit 0 is visited even
    // when the driver reports zero or a negative count.
    const Case cases[] = {
        {1, {GL_TEXTURE0}},
        {2, {GL_TEXTURE1, GL_TEXTURE0}},
        {0, {GL_TEXTURE0}},
        {-3, {GL_TEXTURE0}},
        {32, {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3, GL_TEXTURE0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driverUnits);
        // Set before any operation runs, because the count has to be in place when the units are
        // walked. The constructor itself asks the driver nothing.
        setInteger(GL_MAX_TEXTURE_UNITS, c.driverUnits);
        debug_.set("");
        TextureStateCapsule capsule;
        // A marker for unit 3. It goes in before both operations, so a reset or a reading that
        // overwrote the entry on a smaller driver would show below.
        capsule.stored.magFilter[3] = 77;
        capsule.resetTextureState();
        capsule.captureTextureState();
        Values expected;
        // The reset and the reading each walk the units five times, hence ten walks. A driver with
        // two units gives 10 * 2 = 20 selections.
        for (int walk = 0; walk < 2 * 5; ++walk) expected.insert(expected.end(), c.selected.begin(), c.selected.end());
        EXPECT_EQ(argumentOfEach("glActiveTexture", 0), expected);
        // Only the reading queries with glGetTexGeniv; the reset sets with glTexGeniv. The count
        // is thus four coordinates times the visited units, 8 for a driver with two.
        EXPECT_EQ(argumentOfEach("glGetTexGeniv", 0).size(), 4 * c.selected.size());
        if (c.selected.size() < 4) {
            EXPECT_EQ(capsule.stored.magFilter[3], 77) << "unit 3 is not read";
        }
        EXPECT_EQ(err_.text(), "");
        // The argument lists cover all recorded calls, so the next case must start from an empty
        // record.
        clearRecords();
    }
}

TEST_F(TextureStateCapsuleFakeTest, AComparisonReadsInsideAnAttributePushAndSwitchesUnitsAsItCompares) {
    debug_.set("");
    TextureStateCapsule capsule;
    capsule.compareToTextureState();
    Names expected{"glPushAttrib"};
    append(expected, readingCalls(kMultitexture));
    // These 16 selections follow the reading: four coordinates times four units, made while the
    // generation entries are compared. Comparing the texture parameters selects no unit.
    if (kMultitexture) expected.insert(expected.end(), 16, "glActiveTexture");
    expected.push_back("glPopAttrib");
    EXPECT_EQ(namesBesidesProbes(), expected);
    // The mask is GL_ALL_ATTRIB_BITS. Since calls() includes the probes, this also fixes the push
    // as the very first call, ahead of any probe.
    EXPECT_EQ(calls().front().args, (std::vector<Argument>{int32(0xFFFFF)}));
    // Five passes for the reading and four for the comparison of the coordinates, 36 selections
    // with the capability.
    EXPECT_EQ(argumentOfEach("glActiveTexture", 0), unitSwitches(kMultitexture, 9));
    // The comparison reads into current, so the stored record it is measured against is not
    // overwritten.
    EXPECT_EQ(argumentOfEach("glGetTexEnvfv", 2).front(), pointer(capsule.current.envColor).bits);
}

// The comparison's own order, not the reading's: the environment colour
// before the mode, per coordinate units 1 to 3 before unit 0, residency
// before the border colour. The generation entries of units 1 to 3 count
// only with the capability; the parameters of all four units always. The
// fake answers no query, so the current record stays zero.
TEST_F(TextureStateCapsuleFakeTest, AComparisonWritesItsLinesInItsOwnOrder) {
    debug_.set("");
    TextureStateCapsule capsule;
    // The stored record is filled by hand instead of by a capture, so each value set here is one
    // known difference from the zeros in current.
    TextureStateMiniStruct& s = capsule.stored;
    s.envColor[0] = 1;
    s.envMode = GL_MODULATE;
    s.genMode[0][0] = GL_EYE_LINEAR;
    s.genMode[1][0] = GL_OBJECT_LINEAR;
    // Unit 0, coordinate T, second component. The expected line therefore names GL_T and shows
    // 1.000000 in second place.
    s.eyePlane[0][1][1] = 1;
    s.magFilter[0] = GL_LINEAR;
    // Residency and border colour are both changed on unit 1, so that their order within one unit
    // can be seen.
    s.resident[1] = 1;
    s.borderColor[1][3] = 1;
    s.priority[3] = 0.5f;
    capsule.compareToTextureState();
    // Enumerants are printed in decimal: 8448 is GL_MODULATE, 9216 GL_EYE_LINEAR, 9217
    // GL_OBJECT_LINEAR and 9729 GL_LINEAR.
    std::string expected =
        "Starting Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons:\n"
        "GL_TEXTURE_ENV_COLOR Differs: Stored: (1.000000 0.000000 0.000000 0.000000) vs Current State "
        "(0.000000 0.000000 0.000000 0.000000)\n"
        "GL_TEXTURE_ENV_MODE Differs: Stored: 8448 vs Current State 0\n";
    // This line precedes the one of unit 0, while the parameter lines further down run upwards
    // through units 0, 1 and 3.
    if (kMultitexture) expected += "Unit 1: GL_S GL_TEXTURE_GEN_MODE Differs: Stored: 9217 vs Current State 0\n";
    expected +=
        "Unit 0: GL_S GL_TEXTURE_GEN_MODE Differs: Stored: 9216 vs Current State 0\n"
        "Unit 0: GL_T GL_EYE_PLANE Differs: Stored: (0.000000 1.000000 0.000000 0.000000) vs Current State "
        "(0.000000 0.000000 0.000000 0.000000)\n"
        "Tex Unit 0: GL_TEXTURE_MAG_FILTER[i] Differs: Stored: 9729 vs Current State 0\n"
        "Tex Unit 1: GL_TEXTURE_RESIDENT[i] Differs: Stored: 1 vs Current State 0\n"
        "Tex Unit 1: GL_TEXTURE_BORDER_COLOR Differs: Stored: (0.000000 0.000000 0.000000 1.000000) vs Current "
        "State (0.000000 0.000000 0.000000 0.000000)\n"
        "Tex Unit 3: GL_TEXTURE_PRIORITY[i] Differs: Stored: 0.500000 vs Current State 0.000000\n"
        "Finished Standard OpenGL1.1 glTexEnv(), glTexParameter() and glTexGen() Comparisons.\n";
    EXPECT_EQ(err_.text(), expected);
}

TEST_F(TextureStateCapsuleFakeTest, AResetSetsEverythingButResidencyInReadingOrder) {
    debug_.set("");
    TextureStateCapsule capsule;
    capsule.resetTextureState();
    // glGetBooleanv stays among the setting calls because the reset asks for the target again
    // instead of using one remembered from the reading. Residency can only be queried in GL, so
    // seven calls per unit remain of the reading's eight.
    Names expected{"glTexEnviv", "glTexEnvfv"};
    for (int c = 0; c < 4; ++c) append(expected, onEachUnit(kMultitexture, {"glTexGeniv", "glTexGenfv", "glTexGenfv"}));
    append(expected, onEachUnit(kMultitexture, {"glGetBooleanv", "glTexParameteriv", "glTexParameteriv",
                                                "glTexParameteriv", "glTexParameteriv", "glTexParameterfv",
                                                "glTexParameterfv"}));
    EXPECT_EQ(namesBesidesProbes(), expected);
    EXPECT_EQ(argumentOfEach("glActiveTexture", 0), unitSwitches(kMultitexture, 5));
    const Values ints = argumentOfEach("glTexParameteriv", 1);
    // Four integer parameters end the list here, where a reading has five.
    EXPECT_EQ(Values(ints.end() - 4, ints.end()),
              (Values{GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}));
    const Values floats = argumentOfEach("glTexParameterfv", 1);
    EXPECT_EQ(Values(floats.end() - 2, floats.end()), (Values{GL_TEXTURE_PRIORITY, GL_TEXTURE_BORDER_COLOR}));
    EXPECT_EQ(argumentOfEach("glTexParameterfv", 0).back(), std::uint64_t{GL_TEXTURE_2D});
    // The reset hands the driver pointers into stored. The last glTexGeniv belongs to coordinate Q
    // on unit 0, hence genMode[0][3].
    EXPECT_EQ(argumentOfEach("glTexEnviv", 2).front(), pointer(&capsule.stored.envMode).bits);
    EXPECT_EQ(argumentOfEach("glTexGeniv", 2).back(), pointer(&capsule.stored.genMode[0][3]).bits);
}

}  // namespace
}  // namespace fakegl

// SPDX-License-Identifier: MIT
// The light capsule seen from the driver: no call at all without
// TOLVEN_DEBUG, the calls of each operation in their order with the lights
// and parameters they name, and a driver with more than eight lights or none.

#include <gtest/gtest.h>

#include <qvGL/state/LightStateCapsule.h>

#include <string>
#include <vector>

#include "CapsuleFakeTest.h"

namespace fakegl {
namespace {

using qvGL::LightStateCapsule;
using LightStateCapsuleFakeTest = CapsuleFakeTest;

// The order within one light. Positions count from 0, so GL_SPOT_CUTOFF is number 6, which the
// index arithmetic further down uses.
const std::vector<std::uint64_t> kParameterOrder = {
    GL_AMBIENT,        GL_DIFFUSE,       GL_SPECULAR,           GL_POSITION,          GL_SPOT_DIRECTION,
    GL_SPOT_EXPONENT, GL_SPOT_CUTOFF,   GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION};

// Every light below count with the ten parameters, light by light.
std::vector<std::uint64_t> lightsInOrder(int count) {
    std::vector<std::uint64_t> lights;
    // Each light name is repeated once per parameter: a count of 2 gives GL_LIGHT0 ten times and
    // then GL_LIGHT1 ten times. Light names are consecutive, so GL_LIGHT0 + i names light i.
    for (int i = 0; i < count; ++i) lights.insert(lights.end(), kParameterOrder.size(), GL_LIGHT0 + i);
    return lights;
}
std::vector<std::uint64_t> parametersInOrder(int count) {
    std::vector<std::uint64_t> pnames;
    // The whole parameter list is repeated for each light, so element k here belongs to element k
    // of lightsInOrder.
    for (int i = 0; i < count; ++i) pnames.insert(pnames.end(), kParameterOrder.begin(), kParameterOrder.end());
    return pnames;
}

TEST_F(LightStateCapsuleFakeTest, WithoutTheSwitchOnlyTheStaticOperationsCallGL) {
    LightStateCapsule capsule;
    // The constructor takes the number of lights from the driver, so its calls are dropped before
    // the operations are checked.
    clearRecords();
    capsule.captureLightState();
    capsule.compareToLightState();
    capsule.printCapturedLightState();
    capsule.printCurrentLightState();
    capsule.resetLightState();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(err_.text(), "");

    float values[4] = {};
    LightStateCapsule::getGLFloatLightState(GL_LIGHT3, GL_AMBIENT, values);
    LightStateCapsule::setGLFloatLightState(GL_LIGHT4, GL_DIFFUSE, values);
    // The static operations ignore the switch. Each is a glGetError, the call and another
    // glGetError, hence positions 1 and 4 below.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glGetLightfv", "glGetError", "glGetError",
                                                     "glLightfv", "glGetError"}));
    EXPECT_EQ(calls()[1].args, (std::vector<Argument>{int32(GL_LIGHT3), int32(GL_AMBIENT), pointer(values)}));
    EXPECT_EQ(calls()[4].args, (std::vector<Argument>{int32(GL_LIGHT4), int32(GL_DIFFUSE), pointer(values)}));
}

TEST_F(LightStateCapsuleFakeTest, ReadsAndPutsBackEveryParameterOfEveryLightInOrder) {
    debug_.set("");
    LightStateCapsule capsule;
    clearRecords();
    capsule.captureLightState();
    std::vector<std::string> expected{"glFinish"};
    // Eight lights with ten parameters each make 80 queries.
    expected.insert(expected.end(), 80, "glGetLightfv");
    EXPECT_EQ(namesBesidesProbes(), expected);
    EXPECT_EQ(argumentOfEach("glGetLightfv", 0), lightsInOrder(8));
    EXPECT_EQ(argumentOfEach("glGetLightfv", 1), parametersInOrder(8));
    // Light 2's cut-off lands in its own entry.
    EXPECT_EQ(calls().at(1 + 3 * (2 * 10 + 6) + 1).args.at(2), pointer(&capsule.stored.spotCutoff[2]));

    clearRecords();
    capsule.compareToLightState();
    // A comparison makes the same calls as a capture inside a push and pop, so the list from above
    // is extended rather than built anew.
    expected.insert(expected.begin(), "glPushAttrib");
    expected.push_back("glPopAttrib");
    EXPECT_EQ(namesBesidesProbes(), expected);
    // The push is the very first call, with no error probe ahead of it.
    EXPECT_EQ(calls().front().args, (std::vector<Argument>{int32(0xFFFFF)}));
    // The queries of a comparison fill current and leave stored for the reset below.
    EXPECT_EQ(argumentOfEach("glGetLightfv", 2).front(), pointer(&capsule.current.ambient[0]).bits);

    clearRecords();
    capsule.resetLightState();
    EXPECT_EQ(callCount("glLightfv"), 80);
    EXPECT_EQ(argumentOfEach("glLightfv", 0), lightsInOrder(8));
    EXPECT_EQ(argumentOfEach("glLightfv", 1), parametersInOrder(8));
    // The last of the 80 calls passes the last parameter of light 7 from the stored record.
    EXPECT_EQ(argumentOfEach("glLightfv", 2).back(), pointer(&capsule.stored.quadraticAttenuation[7]).bits);
}

TEST_F(LightStateCapsuleFakeTest, ADriverWithMoreThanEightLightsGetsEight) {
    debug_.set("");
    // The limit is scripted before the capsule is built, since the constructor fixes how many
    // lights it handles. Of the 16 reported it takes eight, which gives 80 queries and not 160.
    setInteger(GL_MAX_LIGHTS, 16);
    LightStateCapsule capsule;
    clearRecords();
    capsule.printCurrentLightState();
    EXPECT_EQ(callCount("glGetLightfv"), 80);
    EXPECT_NE(err_.text().find("GL_LIGHT7 GL_QUADRATIC_ATTENUATION: 0.000000\n"), std::string::npos);
}

TEST_F(LightStateCapsuleFakeTest, WithNoLightsOnlyTheFrameIsWritten) {
    debug_.set("");
    // With a count of zero the loops over the lights do not run: capture, print and reset neither
    // write a line nor touch a light.
    setInteger(GL_MAX_LIGHTS, 0);
    LightStateCapsule capsule;
    clearRecords();
    capsule.captureLightState();
    capsule.printCapturedLightState();
    capsule.printCurrentLightState();
    capsule.resetLightState();
    EXPECT_EQ(err_.text(), "");
    EXPECT_EQ(callCount("glGetLightfv") + callCount("glLightfv"), 0);
    // The comparison writes its first and last line outside the loop over the lights, so they
    // appear even here.
    capsule.compareToLightState();
    EXPECT_EQ(err_.text(), "Starting Standard OpenGL1.1 glGetLight() Comparisons:\n"
                           "Finished Standard OpenGL1.1 glGetLight() Comparisons.\n");
}

}  // namespace
}  // namespace fakegl

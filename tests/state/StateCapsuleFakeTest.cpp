// SPDX-License-Identifier: MIT
// The aggregate seen from the driver: without TOLVEN_DEBUG no operation makes
// a call, captureState included; a capture makes the members' readings in
// member order with only the basic one in an attribute push; and removing
// the variable in the middle of an operation stops the member operations
// that follow it.

#include <gtest/gtest.h>

#include <qvGL/state/StateCapsule.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CapsuleFakeTest.h"
#include "OutputLines.h"

namespace fakegl {
namespace {

using qvGL::StateCapsule;
using qvGL::test::linesOf;
using StateCapsuleFakeTest = CapsuleFakeTest;

#ifndef QVGL_TEST_CORE_PROFILE
// Index of the first call of the named function, or -1.
int firstCall(const char* name) {
    for (size_t i = 0; i < calls().size(); ++i) {
        if (calls()[i].name == name) return int(i);
    }
    return -1;
}

TEST_F(StateCapsuleFakeTest, WithoutTheSwitchNoOperationCallsGL) {
    StateCapsule capsule;
    EXPECT_EQ(callCount("glGetIntegerv"), 2) << "the two light records read GL_MAX_LIGHTS";
    clearRecords();
    capsule.captureState();
    capsule.compareToState();
    capsule.printCapturedState();
    capsule.printCurrentState();
    capsule.resetState();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(err_.text(), "");
}

TEST_F(StateCapsuleFakeTest, ACaptureReadsTheMembersInOrderAndPushesOnlyAroundTheBasicState) {
    debug_.set("");
    StateCapsule capsule;
    clearRecords();
    capsule.captureState();
    EXPECT_EQ(calls().front().name, "glPushAttrib");
    EXPECT_EQ(calls().front().args, (std::vector<Argument>{int32(0xFFFFF)}));
    EXPECT_EQ(callCount("glPushAttrib"), 1);
    EXPECT_EQ(callCount("glPopAttrib"), 1);
    const int pop = firstCall("glPopAttrib");
    EXPECT_LT(firstCall("glGetIntegerv"), pop) << "the basic reading is inside the push";
    EXPECT_LT(pop, firstCall("glGetLightfv"));
    EXPECT_LT(firstCall("glGetLightfv"), firstCall("glGetClipPlane"));
    EXPECT_LT(firstCall("glGetClipPlane"), firstCall("glGetMaterialfv"));
    EXPECT_LT(firstCall("glGetMaterialfv"), firstCall("glGetTexEnviv"));
    EXPECT_EQ(callCount("glGetLightfv"), 80);
    EXPECT_EQ(callCount("glGetClipPlane"), 6);
    EXPECT_EQ(callCount("glGetMaterialfv"), 12);
    EXPECT_EQ(callCount("glGetTexGeniv"), 16);
    // Into the stored records.
    EXPECT_EQ(argumentOfEach("glGetLightfv", 2).front(), pointer(capsule.lightState.stored.ambient[0]).bits);
    EXPECT_EQ(argumentOfEach("glGetClipPlane", 1).front(), pointer(capsule.clipPlaneState.stored.equation[0]).bits);
    EXPECT_EQ(argumentOfEach("glGetTexEnviv", 2).front(), pointer(&capsule.textureState.stored.envMode).bits);
    EXPECT_EQ(argumentOfEach("glActiveTexture", 0).back(), std::uint64_t{GL_TEXTURE0});
    EXPECT_EQ(err_.text(), "");
}

struct Removal {
    const char* operation;
    const char* atCall;                // TOLVEN_DEBUG is removed right after this call
    std::vector<const char*> stillMade;  // calls made after it all the same
    std::vector<const char*> neverMade;  // calls of the member operations after it
};

TEST_F(StateCapsuleFakeTest, RemovingTheSwitchStopsTheMemberOperationsThatFollow) {
    const Removal cases[] = {
        // The light reading was past its gate; the clip-plane capture is not.
        {"captureState", "glGetLightfv", {}, {"glGetClipPlane", "glGetMaterialfv", "glGetTexEnviv"}},
        {"captureState", "glPopAttrib", {}, {"glGetLightfv", "glGetClipPlane", "glGetMaterialfv", "glGetTexEnviv"}},
        {"compareToState", "glGetClipPlane", {}, {"glGetMaterialfv", "glGetTexEnviv"}},
        {"printCurrentState", "glGetLightfv", {}, {"glGetClipPlane", "glGetMaterialfv", "glGetTexEnviv"}},
        // The aggregate sets the clip planes itself, without their gated reset.
        {"resetState", "glLightfv", {"glClipPlane"}, {"glMaterialfv", "glTexEnviv"}},
    };
    for (const Removal& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " without the switch after " + c.atCall);
        debug_.set("");
        StateCapsule capsule;
        clearRecords();
        err_.clear();
        ASSERT_TRUE(onCall(c.atCall, [this] { debug_.set(nullptr); }));
        const std::string operation = c.operation;
        if (operation == "captureState") capsule.captureState();
        if (operation == "compareToState") capsule.compareToState();
        if (operation == "printCurrentState") capsule.printCurrentState();
        if (operation == "resetState") capsule.resetState();
        onCall(c.atCall, {});
        EXPECT_GT(callCount(c.atCall), 0);
        for (const char* name : c.stillMade) EXPECT_GT(callCount(name), 0) << name;
        for (const char* name : c.neverMade) EXPECT_EQ(callCount(name), 0) << name;
    }
}

TEST_F(StateCapsuleFakeTest, AComparisonCutShortStillClosesTheOuterFrame) {
    debug_.set("");
    StateCapsule capsule;
    ASSERT_TRUE(onCall("glGetClipPlane", [this] { debug_.set(nullptr); }));
    capsule.compareToState();
    std::vector<std::string> frames;
    for (const std::string& line : linesOf(err_.text())) {
        if (line.rfind("Starting", 0) == 0 || line.rfind("Finished", 0) == 0 || line == "\n") frames.push_back(line);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"Starting Complete GL State Comparison:\n",
                                                "Starting Standard OpenGL1.1 glGet() Comparisons:\n",
                                                "Finished Standard OpenGL1.1 glGet() Comparisons.\n",
                                                "Starting Standard OpenGL1.1 glGetLight() Comparisons:\n",
                                                "Finished Standard OpenGL1.1 glGetLight() Comparisons.\n",
                                                "Starting Standard OpenGL1.1 glGetClipPlane() Comparisons:\n",
                                                "Finished Standard OpenGL1.1 glGetClipPlane() Comparisons.\n",
                                                "Finished Complete GL State Comparison.\n", "\n"}));
}

#else
// On a core profile the operations ask the profile and nothing else: the
// version string, then GL_CONTEXT_PROFILE_MASK.
TEST_F(StateCapsuleFakeTest, OnACoreProfileOnlyTheProfileIsAsked) {
    debug_.set("");
    StateCapsule capsule;
    EXPECT_EQ(callCount("glGetIntegerv"), 2) << "the two light records ask only the profile";
    EXPECT_EQ(callCount("glGetError"), 0);
    EXPECT_EQ(capsule.lightState.stored.numberOfLights, 0);
    const std::vector<void (StateCapsule::*)()> operations = {
        &StateCapsule::captureState, &StateCapsule::compareToState, &StateCapsule::printCapturedState,
        &StateCapsule::printCurrentState, &StateCapsule::resetState};
    for (auto operation : operations) {
        clearRecords();
        err_.clear();
        (capsule.*operation)();
        EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetString", "glGetIntegerv"}));
        EXPECT_EQ(argumentOfEach("glGetIntegerv", 0), (std::vector<std::uint64_t>{GL_CONTEXT_PROFILE_MASK}));
        EXPECT_EQ(linesOf(err_.text()).size(), 1u);
    }
}
#endif

}  // namespace
}  // namespace fakegl

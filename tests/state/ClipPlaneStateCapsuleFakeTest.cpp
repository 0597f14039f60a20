// SPDX-License-Identifier: MIT
// The clip-plane capsule seen from the driver: no call at all without
// TOLVEN_DEBUG, and the six planes read and put back in order, from and
// into the record's own equations.

#include <gtest/gtest.h>

#include <qvGL/state/ClipPlaneStateCapsule.h>

#include <string>
#include <vector>

#include "CapsuleFakeTest.h"

namespace fakegl {
namespace {

using qvGL::ClipPlaneStateCapsule;
using ClipPlaneStateCapsuleFakeTest = CapsuleFakeTest;

// Both the queries and the resets must name the planes in this order. The elements are 64-bit
// because recorded arguments are compared through their raw bits.
const std::vector<std::uint64_t> kPlanes = {GL_CLIP_PLANE0, GL_CLIP_PLANE1, GL_CLIP_PLANE2,
                                            GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5};

// The fixture keeps TOLVEN_DEBUG unset, so the five member operations must return before they
// reach the driver, even before a glGetError.
TEST_F(ClipPlaneStateCapsuleFakeTest, WithoutTheSwitchOnlyTheStaticOperationsCallGL) {
    ClipPlaneStateCapsule capsule;
    EXPECT_TRUE(calls().empty()) << "the constructor makes no call";
    capsule.captureClipPlaneState();
    capsule.compareToClipPlaneState();
    capsule.printCapturedClipPlaneState();
    capsule.printCurrentClipPlaneState();
    capsule.resetClipPlaneState();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(err_.text(), "");

    double equation[4] = {};
    ClipPlaneStateCapsule::getGLDoubleClipPlaneState(GL_CLIP_PLANE2, equation);
    ClipPlaneStateCapsule::setGLDoubleClipPlaneState(GL_CLIP_PLANE5, equation);
    // Each static operation is one GL call between two glGetError probes. That puts the calls
    // themselves at positions 1 and 4, which the argument checks below rely on.
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glGetClipPlane", "glGetError", "glGetError",
                                                     "glClipPlane", "glGetError"}));
    EXPECT_EQ(calls()[1].args, (std::vector<Argument>{int32(GL_CLIP_PLANE2), pointer(equation)}));
    EXPECT_EQ(calls()[4].args, (std::vector<Argument>{int32(GL_CLIP_PLANE5), pointer(equation)}));
}

TEST_F(ClipPlaneStateCapsuleFakeTest, ReadsAndPutsBackTheSixPlanesInOrder) {
    debug_.set("");
    ClipPlaneStateCapsule capsule;
    capsule.captureClipPlaneState();
    EXPECT_EQ(namesBesidesProbes(), (std::vector<std::string>{"glFinish", "glGetClipPlane", "glGetClipPlane",
                                                              "glGetClipPlane", "glGetClipPlane", "glGetClipPlane",
                                                              "glGetClipPlane"}));
    EXPECT_EQ(argumentOfEach("glGetClipPlane", 0), kPlanes);
    // The sixth query writes straight into the sixth stored equation, with no buffer in between.
    EXPECT_EQ(argumentOfEach("glGetClipPlane", 1).back(), pointer(capsule.stored.equation[5]).bits);

    // Records are cleared between operations so that each list holds the calls of one operation
    // only.
    clearRecords();
    capsule.compareToClipPlaneState();
    std::vector<std::string> names = namesBesidesProbes();
    // A comparison wraps its queries in a push and a pop of the attributes, and the finish comes
    // inside that pair.
    EXPECT_EQ(names.front(), "glPushAttrib");
    EXPECT_EQ(names.at(1), "glFinish");
    EXPECT_EQ(names.back(), "glPopAttrib");
    // The comparison reads into current and not into stored, so the captured equations are still
    // there for the reset that follows.
    EXPECT_EQ(argumentOfEach("glGetClipPlane", 1).front(), pointer(capsule.current.equation[0]).bits);

    clearRecords();
    capsule.resetClipPlaneState();
    EXPECT_EQ(namesBesidesProbes(), std::vector<std::string>(6, "glClipPlane"));
    EXPECT_EQ(argumentOfEach("glClipPlane", 0), kPlanes);
    // The fourth call passes the fourth stored equation, so the data moves along with the plane
    // name.
    EXPECT_EQ(argumentOfEach("glClipPlane", 1).at(3), pointer(capsule.stored.equation[3]).bits);
}

}  // namespace
}  // namespace fakegl

// SPDX-License-Identifier: MIT
// The material capsule seen from the driver: no call at all without
// TOLVEN_DEBUG, and both faces read and put back in GL's parameter order
// (shininess before emission), which is not the printing order.

#include <gtest/gtest.h>

#include <qvGL/state/MaterialStateCapsule.h>

#include <string>
#include <vector>

#include "CapsuleFakeTest.h"

namespace fakegl {
namespace {

using qvGL::MaterialStateCapsule;
using MaterialStateCapsuleFakeTest = CapsuleFakeTest;

// The faces expected as the first argument of the twelve material calls, all six parameters of the
// front before the back. It pairs index by index with kParameters: entry 10 is GL_BACK with
// GL_EMISSION.
const std::vector<std::uint64_t> kFaces = {GL_FRONT, GL_FRONT, GL_FRONT, GL_FRONT, GL_FRONT, GL_FRONT,
                                           GL_BACK,  GL_BACK,  GL_BACK,  GL_BACK,  GL_BACK,  GL_BACK};
// One run of six per face, so a parameter's back entry is six after its front one: shininess at 3
// and 9, emission at 4 and 10.
const std::vector<std::uint64_t> kParameters = {GL_AMBIENT, GL_DIFFUSE,  GL_SPECULAR, GL_SHININESS,
                                                GL_EMISSION, GL_COLOR_INDEXES, GL_AMBIENT, GL_DIFFUSE,
                                                GL_SPECULAR, GL_SHININESS, GL_EMISSION, GL_COLOR_INDEXES};

TEST_F(MaterialStateCapsuleFakeTest, WithoutTheSwitchOnlyTheStaticOperationsCallGL) {
    MaterialStateCapsule capsule;
    EXPECT_TRUE(calls().empty()) << "the constructor makes no call";
    capsule.captureMaterialState();
    capsule.compareToMaterialState();
    capsule.printCapturedMaterialState();
    capsule.printCurrentMaterialState();
    capsule.resetMaterialState();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(err_.text(), "");

    // The two static functions have no gate. Each makes its GL call between two glGetError probes,
    // which puts the material calls at indices 1 and 4 of the six records.
    float values[4] = {};
    MaterialStateCapsule::getGLFloatMaterialState(GL_BACK, GL_EMISSION, values);
    MaterialStateCapsule::setGLFloatMaterialState(GL_FRONT, GL_SHININESS, values);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glGetMaterialfv", "glGetError", "glGetError",
                                                     "glMaterialfv", "glGetError"}));
    EXPECT_EQ(calls()[1].args, (std::vector<Argument>{int32(GL_BACK), int32(GL_EMISSION), pointer(values)}));
    EXPECT_EQ(calls()[4].args, (std::vector<Argument>{int32(GL_FRONT), int32(GL_SHININESS), pointer(values)}));
}

TEST_F(MaterialStateCapsuleFakeTest, ReadsAndPutsBackBothFacesInGLsParameterOrder) {
    debug_.set("");
    MaterialStateCapsule capsule;
    capsule.captureMaterialState();
    std::vector<std::string> expected{"glFinish"};
    expected.insert(expected.end(), 12, "glGetMaterialfv");
    EXPECT_EQ(namesBesidesProbes(), expected);
    EXPECT_EQ(argumentOfEach("glGetMaterialfv", 0), kFaces);
    EXPECT_EQ(argumentOfEach("glGetMaterialfv", 1), kParameters);
    // Index 10 is six front reads plus four, the back emission, so GL must write straight into
    // element 1 of the stored record.
    EXPECT_EQ(argumentOfEach("glGetMaterialfv", 2).at(10), pointer(capsule.stored.emission[1]).bits);

    clearRecords();
    capsule.compareToMaterialState();
    // The comparison repeats the capture's calls, glFinish included, inside an attribute push and
    // pop, so the same list is extended at both ends.
    expected.insert(expected.begin(), "glPushAttrib");
    expected.push_back("glPopAttrib");
    EXPECT_EQ(namesBesidesProbes(), expected);
    // Index 3 is the front shininess. The comparison reads into current and so leaves the captured
    // values in stored alone.
    EXPECT_EQ(argumentOfEach("glGetMaterialfv", 2).at(3), pointer(&capsule.current.shininess[0]).bits);

    clearRecords();
    capsule.resetMaterialState();
    // A reset is twelve sets with no glFinish and no push, taken from stored: index 5 is the front
    // colour indexes.
    EXPECT_EQ(namesBesidesProbes(), std::vector<std::string>(12, "glMaterialfv"));
    EXPECT_EQ(argumentOfEach("glMaterialfv", 0), kFaces);
    EXPECT_EQ(argumentOfEach("glMaterialfv", 1), kParameters);
    EXPECT_EQ(argumentOfEach("glMaterialfv", 2).at(5), pointer(capsule.stored.colorIndexes[0]).bits);
}

}  // namespace
}  // namespace fakegl

// SPDX-License-Identifier: MIT
// The light record's constructor seen from the driver: the one GL_MAX_LIGHTS
// query, the count kept between none and eight, the count a failed query leaves, and the entries
// it sets for the lights counted and for light 0.

#include <gtest/gtest.h>

#include <qvGL/state/LightStateMiniStruct.h>

#include <optional>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::LightStateMiniStruct;
using LightStateMiniStructFakeTest = FakeDriverTest;

TEST_F(LightStateMiniStructFakeTest, CountsTheDriversLightsUpToEight) {
    struct Case {
        std::optional<GLint> maxLights;  // none: the query writes nothing, as without a context
        int expected;
    };
    const Case cases[] = {{12, 8}, {9, 8}, {8, 8}, {3, 3}, {0, 0}, {-2, 0}, {std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLights ? std::to_string(*c.maxLights) : "no answer");
        reset();
        if (c.maxLights) setInteger(GL_MAX_LIGHTS, *c.maxLights);
        LightStateMiniStruct record;
        EXPECT_EQ(record.numberOfLights, c.expected);
        EXPECT_EQ(callNames(), (std::vector<std::string>{"glGetError", "glGetIntegerv", "glGetError"}));
        EXPECT_EQ(calls().at(1).args.at(0), int32(GL_MAX_LIGHTS));
    }
}

TEST_F(LightStateMiniStructFakeTest, SetsGLsDefaultsForTheLightsCountedAndLightZeroWhite) {
    setInteger(GL_MAX_LIGHTS, 2);
    LightStateMiniStruct record;
    EXPECT_EQ(record.ambient[1][3], 1.0f);
    EXPECT_EQ(record.position[1][2], 1.0f);
    EXPECT_EQ(record.spotDirection[1][2], -1.0f);
    EXPECT_EQ(record.spotCutoff[1], 180.0f);
    EXPECT_EQ(record.constantAttenuation[1], 1.0f);
    EXPECT_EQ(record.diffuse[1][3], 0.0f);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(record.diffuse[0][k], 1.0f);
        EXPECT_EQ(record.specular[0][k], 1.0f);
    }
    // Lights beyond the count are cleared, and nothing reads them.
    EXPECT_EQ(record.spotCutoff[2], 0.0f);
    EXPECT_EQ(record.constantAttenuation[7], 0.0f);

    reset();  // no answer: no light counted, light 0 still white
    LightStateMiniStruct none;
    EXPECT_EQ(none.numberOfLights, 0);
    EXPECT_EQ(none.diffuse[0][0], 1.0f);
    EXPECT_EQ(none.specular[0][3], 1.0f);
    EXPECT_EQ(none.spotCutoff[0], 0.0f);
}

}  // namespace
}  // namespace fakegl

// SPDX-License-Identifier: MIT
#include <qvGL/state/LightStateMiniStruct.h>

#include <GL/gl.h>

#include <qvGL/state/StateUtility.h>
#include <qvGL/state/detail/CapsuleGate.h>

namespace qvGL {

namespace {

void setColor(float (&color)[4], float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

}  // namespace

// The unused entries are cleared too, so that copies and prints of a record
// never carry indeterminate values.
LightStateMiniStruct::LightStateMiniStruct()
    : ambient{}, diffuse{}, specular{}, position{}, spotDirection{}, spotExponent{}, spotCutoff{},
      constantAttenuation{}, linearAttenuation{}, quadraticAttenuation{}, numberOfLights(0) {
    // Without a current context GL writes nothing and the count stays 0; a
    // core profile has no lights to count.
    if (!detail::fixedFunctionRemovedHere()) StateUtility::getGLIntStateVariable(GL_MAX_LIGHTS, &numberOfLights);
    if (numberOfLights > kMaxLights) numberOfLights = kMaxLights;
    if (numberOfLights < 0) numberOfLights = 0;
    for (int i = 0; i < numberOfLights; ++i) {
        setColor(ambient[i], 0, 0, 0, 1);
        setColor(diffuse[i], 0, 0, 0, 0);
        setColor(specular[i], 0, 0, 0, 0);
        setColor(position[i], 0, 0, 1, 0);
        spotDirection[i][0] = 0;
        spotDirection[i][1] = 0;
        spotDirection[i][2] = -1;
        spotExponent[i] = 0;
        spotCutoff[i] = 180;
        constantAttenuation[i] = 1;
        linearAttenuation[i] = 0;
        quadraticAttenuation[i] = 0;
    }
    // GL's light 0 is white where the others are black, whatever the count.
    setColor(diffuse[0], 1, 1, 1, 1);
    setColor(specular[0], 1, 1, 1, 1);
}

}  // namespace qvGL

// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One snapshot of the fixed-function lights, as glGetLightfv reads them.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Index i is light GL_LIGHT0 + i. Entries of lights at or above
/// `numberOfLights` are zero and no operation reads or writes them.
struct QVGL_API LightStateMiniStruct {
    /// The most lights a snapshot keeps.
    static constexpr int kMaxLights = 8;

    /// Needs a current context: reads GL_MAX_LIGHTS (bracketed) and keeps 0 to
    /// 8; with no context the query writes nothing and no light is kept, and a
    /// core profile is not asked and keeps none. Then the GL defaults, and
    /// light 0's diffuse and specular white.
    LightStateMiniStruct();

    /// @name Light parameters
    ///@{

    /// One parameter of each light, named after it (spotCutoff is
    /// GL_SPOT_CUTOFF), as glGetLightfv gives it.
    float ambient[kMaxLights][4];
    float diffuse[kMaxLights][4];
    float specular[kMaxLights][4];
    float position[kMaxLights][4];
    float spotDirection[kMaxLights][3];
    float spotExponent[kMaxLights];
    float spotCutoff[kMaxLights];
    float constantAttenuation[kMaxLights];
    float linearAttenuation[kMaxLights];
    float quadraticAttenuation[kMaxLights];
    ///@}
    /// How many lights the snapshot keeps: GL_MAX_LIGHTS, at most kMaxLights.
    int numberOfLights;
};

}  // namespace qvGL

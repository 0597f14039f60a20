// SPDX-License-Identifier: MIT
#pragma once
// The ten parameters of a light, in the order the light capsule reads,
// puts back, prints and compares them, with the lines it writes for each;
// and the names of the eight lights.

#include <qvGL/state/LightStateMiniStruct.h>
#include <qvGL/state/detail/CapsuleLines.h>
#include <qvGL/state/detail/ParameterRow.h>

namespace qvGL::detail {

inline constexpr int kLightParameterCount = 10;
extern const ParameterRow kLightParameters[kLightParameterCount];

// GL_LIGHT0 to GL_LIGHT7, "GL_LIGHT0" to "GL_LIGHT7".
extern const StateName kLightNames[LightStateMiniStruct::kMaxLights];

}  // namespace qvGL::detail

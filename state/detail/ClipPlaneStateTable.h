// SPDX-License-Identifier: MIT
#pragma once
// The six clip planes with their names, and the two lines the clip-plane
// capsule writes for an equation.

#include <qvGL/state/ClipPlaneStateMiniStruct.h>
#include <qvGL/state/detail/CapsuleLines.h>

namespace qvGL::detail {

// GL_CLIP_PLANE0 to GL_CLIP_PLANE5, "GL_CLIP_PLANE0" to "GL_CLIP_PLANE5".
extern const StateName kClipPlaneNames[ClipPlaneStateMiniStruct::kPlanes];

// The plane's name, then its four coefficients (stored, then current).
inline constexpr const char kClipPlanePrintLine[] = "%s : (%f %f %f %f)\n";
inline constexpr const char kClipPlaneDifferenceLine[] =
    "%s Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n";

}  // namespace qvGL::detail

// SPDX-License-Identifier: MIT
#pragma once
// The six material parameters of a face, in the order the material capsule
// prints and compares them, with its lines for each; the order it reads and
// puts them back in; and the names of the two faces.

#include <qvGL/state/MaterialStateMiniStruct.h>
#include <qvGL/state/detail/CapsuleLines.h>
#include <qvGL/state/detail/ParameterRow.h>

namespace qvGL::detail {

inline constexpr int kMaterialParameterCount = 6;
extern const ParameterRow kMaterialParameters[kMaterialParameterCount];

// Reading and putting back go by GL's parameter order (shininess before
// emission): indexes into kMaterialParameters.
extern const int kMaterialReadingOrder[kMaterialParameterCount];

// GL_FRONT and GL_BACK, "GL_FRONT" and "GL_BACK".
extern const StateName kFaceNames[MaterialStateMiniStruct::kFaces];

}  // namespace qvGL::detail

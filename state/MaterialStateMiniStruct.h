// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One snapshot of the front and back material, as glGetMaterialfv reads it.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Index 0 is GL_FRONT, index 1 GL_BACK.
struct QVGL_API MaterialStateMiniStruct {
    /// Front and back.
    static constexpr int kFaces = 2;

    /// GL's default material; no GL call.
    MaterialStateMiniStruct();

    /// @name Material parameters
    ///@{

    /// One parameter of each face, named after it (emission is GL_EMISSION),
    /// as glGetMaterialfv gives it.
    float ambient[kFaces][4];
    float diffuse[kFaces][4];
    float specular[kFaces][4];
    float emission[kFaces][4];
    float shininess[kFaces];
    ///@}
    float colorIndexes[kFaces][3];  ///< ambient, diffuse, specular
};

}  // namespace qvGL

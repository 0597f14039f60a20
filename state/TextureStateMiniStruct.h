// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One snapshot of the texture state glGet does not reach: the environment,
/// coordinate generation and the parameters of the texture bound on units 0 to 3.

#include <qvGL/base/Export.h>

namespace qvGL {

/// n is the texture unit (0 to 3), c the coordinate (0 to 3 for S, T, R, Q).
struct QVGL_API TextureStateMiniStruct {
    /// Texture units 0 to 3.
    static constexpr int kUnits = 4;
    /// S, T, R and Q.
    static constexpr int kCoordinates = 4;

    /// All zero; no GL call.
    TextureStateMiniStruct();

    /// @name Texture environment
    ///@{

    /// Of the unit that was active when the record was read.
    int envMode;
    float envColor[4];
    ///@}

    /// @name Coordinate generation
    ///@{

    /// GL_TEXTURE_GEN_MODE, GL_EYE_PLANE and GL_OBJECT_PLANE of coordinate c
    /// of unit n.
    int genMode[kUnits][kCoordinates];
    float eyePlane[kUnits][kCoordinates][4];
    float objectPlane[kUnits][kCoordinates][4];
    ///@}

    /// @name Texture parameters
    ///@{

    /// One parameter of the texture bound on unit n, named after it (wrapS is
    /// GL_TEXTURE_WRAP_S), as glGetTexParameter gives it.
    int magFilter[kUnits];
    int minFilter[kUnits];
    int wrapS[kUnits];
    int wrapT[kUnits];
    float borderColor[kUnits][4];
    float priority[kUnits];
    int resident[kUnits];
    ///@}
};

}  // namespace qvGL

// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One value of fixed-function GL state as the state capsules compare it.

#include <string>
#include <vector>

#include <qvGL/base/Export.h>

namespace qvGL {

/// One value of a snapshot, as StateSnapshot::values() gives it.
struct QVGL_API StateValue {
    /// As the capsule's difference line names the value, the text before
    /// " Differs:": "GL_LINE_WIDTH", "GL_PROJECTION_MATRIX[5]",
    /// "GL_TEXTURE2_MATRIX[0]", "GL_LIGHT3 Enabled", "GL_LIGHT1 GL_SPOT_CUTOFF",
    /// "GL_BACK Diffuse Material", "Unit 2: GL_S GL_EYE_PLANE",
    /// "Tex Unit 1: GL_TEXTURE_WRAP_S[i]".
    std::string label;
    /// The capsule that reads it: "basic", "light", "clipPlane", "material"
    /// or "texture".
    std::string group;
    /// The light, clip plane, face or texture unit the value belongs to
    /// ("GL_LIGHT3", "GL_CLIP_PLANE0", "GL_FRONT", "GL_TEXTURE2"), also for
    /// the basic enables of lights and clip planes and the basic unit blocks;
    /// empty for the others.
    std::string qualifier;
    unsigned int enumerant = 0;  ///< the GL state or parameter queried
    /// The value as GL gave it: flags 0 or 1, floats widened, one to four numbers.
    std::vector<double> numbers;
    /// As the capsule prints it: "%d", "%f", or "(%f %f %f %f)".
    std::string text;
};

}  // namespace qvGL

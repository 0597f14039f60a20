// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// One value of fixed-function GL state that differs between two snapshots.

#include <string>
#include <vector>

#include <qvGL/base/Export.h>

namespace qvGL {

/// One value that differs between two snapshots, as differences() gives it:
/// the fields of qvGL::StateValue, for the value before and after.
struct QVGL_API StateDifference {
    std::string label;  ///< as in the capsule's difference line
    std::string group;  ///< "basic", "light", "clipPlane", "material", "texture"
    std::string qualifier;  ///< "GL_LIGHT3", "GL_TEXTURE2", ... or empty
    unsigned int enumerant = 0;  ///< the GL state or parameter queried, 0 where there is none
    std::vector<double> before;  ///< the value in the first snapshot
    std::vector<double> after;   ///< the value in the second snapshot
    std::string beforeText;  ///< as the capsule prints the value
    std::string afterText;  ///< the same for the value after
    /// The capsule's whole difference line, without its newline:
    /// "GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 4.000000".
    std::string line;
};

}  // namespace qvGL

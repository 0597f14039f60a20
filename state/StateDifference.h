#pragma once
// One value of fixed-function GL state that differs between two snapshots.

#include <string>
#include <vector>

#include <qvGL/base/Export.h>

namespace qvGL {

// The fields are those of qvGL::StateValue, for the value before and after.
struct QVGL_API StateDifference {
    std::string label;      // as in the capsule's difference line
    std::string group;      // "basic", "light", "clipPlane", "material", "texture"
    std::string qualifier;  // "GL_LIGHT3", "GL_TEXTURE2", ... or empty
    unsigned int enumerant = 0;
    std::vector<double> before;
    std::vector<double> after;
    std::string beforeText;  // as the capsule prints the value
    std::string afterText;
    // The capsule's whole difference line, without its newline:
    // "GL_LINE_WIDTH Differs: Stored: 1.000000 vs Current State 4.000000".
    std::string line;
};

}  // namespace qvGL

#pragma once
// The six material parameters of a face, in the order the material capsule
// prints and compares them, with its lines for each; the order it reads and
// puts them back in; and the names of the two faces.

#include <cstddef>

#include <qvGL/state/MaterialStateMiniStruct.h>
#include <qvGL/state/detail/CapsuleLines.h>

namespace qvGL::detail {

struct MaterialParameter {
    unsigned int pname;
    int count;              // floats per face: 4, 3 or 1
    std::size_t offset;     // of the field in MaterialStateMiniStruct
    const char* printLine;  // the face's name, then count floats
    const char* differenceLine;  // the face's name, count stored, count current floats
};

inline constexpr int kMaterialParameterCount = 6;
extern const MaterialParameter kMaterialParameters[kMaterialParameterCount];

// Reading and putting back go by GL's parameter order (shininess before
// emission): indexes into kMaterialParameters.
extern const int kMaterialReadingOrder[kMaterialParameterCount];

// GL_FRONT and GL_BACK, "GL_FRONT" and "GL_BACK".
extern const StateName kFaceNames[MaterialStateMiniStruct::kFaces];

// Face `face`'s entry of the parameter's field.
inline float* materialEntry(MaterialStateMiniStruct& record, const MaterialParameter& parameter, int face) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(&record) + parameter.offset) + face * parameter.count;
}

}  // namespace qvGL::detail

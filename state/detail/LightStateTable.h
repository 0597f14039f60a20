#pragma once
// The ten parameters of a light, in the order the light capsule reads,
// puts back, prints and compares them, with the lines it writes for each;
// and the names of the eight lights.

#include <cstddef>

#include <qvGL/state/LightStateMiniStruct.h>
#include <qvGL/state/detail/CapsuleLines.h>

namespace qvGL::detail {

struct LightParameter {
    unsigned int pname;
    int count;              // floats per light: 4, 3 or 1
    std::size_t offset;     // of the field in LightStateMiniStruct
    const char* printLine;  // the light's name, then count floats
    const char* differenceLine;  // the light's name, count stored, count current floats
};

inline constexpr int kLightParameterCount = 10;
extern const LightParameter kLightParameters[kLightParameterCount];

// GL_LIGHT0 to GL_LIGHT7, "GL_LIGHT0" to "GL_LIGHT7".
extern const StateName kLightNames[LightStateMiniStruct::kMaxLights];

// Light `light`'s entry of the parameter's field.
inline float* lightEntry(LightStateMiniStruct& record, const LightParameter& parameter, int light) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(&record) + parameter.offset) + light * parameter.count;
}

}  // namespace qvGL::detail

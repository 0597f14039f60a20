// SPDX-License-Identifier: MIT
#include <qvGL/gl/EnumNames.h>

#include <qvGL/gl/entry_points.h>

#include <cstddef>

namespace qvGL {
namespace {

struct EnumName {
    // A uniform type of 0xFFFFFFFF is compared as 4294967295 and a blend factor of -1 as -1; with
    // a 32-bit field the two would be the same bits.
    long long value;  // wide enough for every int and unsigned argument, so -1 matches nothing
    const char* name;
};

// The name is the header's own identifier, so a value and its text cannot drift apart.
#define QVGL_ENUM_NAME(enumerant) EnumName{enumerant, #enumerant}

// Each kind of argument has its own table because GL reuses small values: 0 is GL_ZERO here but
// GL_NONE in kBuffers, so one merged table could not tell them apart.
constexpr EnumName kBlendFactors[] = {
    QVGL_ENUM_NAME(GL_ZERO),
    QVGL_ENUM_NAME(GL_ONE),
    QVGL_ENUM_NAME(GL_SRC_COLOR),
    QVGL_ENUM_NAME(GL_ONE_MINUS_SRC_COLOR),
    QVGL_ENUM_NAME(GL_SRC_ALPHA),
    QVGL_ENUM_NAME(GL_ONE_MINUS_SRC_ALPHA),
    QVGL_ENUM_NAME(GL_DST_ALPHA),
    QVGL_ENUM_NAME(GL_ONE_MINUS_DST_ALPHA),
    QVGL_ENUM_NAME(GL_DST_COLOR),
    QVGL_ENUM_NAME(GL_SRC_ALPHA_SATURATE),
    QVGL_ENUM_NAME(GL_CONSTANT_COLOR),
    QVGL_ENUM_NAME(GL_ONE_MINUS_CONSTANT_COLOR),
    QVGL_ENUM_NAME(GL_CONSTANT_ALPHA),
    QVGL_ENUM_NAME(GL_ONE_MINUS_CONSTANT_ALPHA),
};

// The ARB enumerants have the same values as the core ones, so a type reported as GL_FLOAT_VEC3
// matches and comes back as "GL_FLOAT_VEC3_ARB". Types without a row, such as non-square matrices,
// get the fallback text.
constexpr EnumName kUniformTypes[] = {
    QVGL_ENUM_NAME(GL_INT),
    QVGL_ENUM_NAME(GL_FLOAT),
    QVGL_ENUM_NAME(GL_FLOAT_VEC2_ARB),
    QVGL_ENUM_NAME(GL_FLOAT_VEC3_ARB),
    QVGL_ENUM_NAME(GL_FLOAT_VEC4_ARB),
    QVGL_ENUM_NAME(GL_INT_VEC2_ARB),
    QVGL_ENUM_NAME(GL_INT_VEC3_ARB),
    QVGL_ENUM_NAME(GL_INT_VEC4_ARB),
    QVGL_ENUM_NAME(GL_BOOL_ARB),
    QVGL_ENUM_NAME(GL_BOOL_VEC2_ARB),
    QVGL_ENUM_NAME(GL_BOOL_VEC3_ARB),
    QVGL_ENUM_NAME(GL_BOOL_VEC4_ARB),
    QVGL_ENUM_NAME(GL_FLOAT_MAT2_ARB),
    QVGL_ENUM_NAME(GL_FLOAT_MAT3_ARB),
    QVGL_ENUM_NAME(GL_FLOAT_MAT4_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_1D_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_2D_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_3D_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_CUBE_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_1D_SHADOW_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_2D_SHADOW_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_2D_RECT_ARB),
    QVGL_ENUM_NAME(GL_SAMPLER_2D_RECT_SHADOW_ARB),
};

// Holds window buffers and framebuffer attachments together, since a draw or read buffer may be
// either. The EXT attachment values equal the core ones, so GL_COLOR_ATTACHMENT0 is found too,
// under its EXT name.
constexpr EnumName kBuffers[] = {
    QVGL_ENUM_NAME(GL_NONE),
    QVGL_ENUM_NAME(GL_FRONT_LEFT),
    QVGL_ENUM_NAME(GL_FRONT_RIGHT),
    QVGL_ENUM_NAME(GL_BACK_LEFT),
    QVGL_ENUM_NAME(GL_BACK_RIGHT),
    QVGL_ENUM_NAME(GL_FRONT),
    QVGL_ENUM_NAME(GL_BACK),
    QVGL_ENUM_NAME(GL_LEFT),
    QVGL_ENUM_NAME(GL_RIGHT),
    QVGL_ENUM_NAME(GL_FRONT_AND_BACK),
    QVGL_ENUM_NAME(GL_AUX0),
    QVGL_ENUM_NAME(GL_AUX1),
    QVGL_ENUM_NAME(GL_AUX2),
    QVGL_ENUM_NAME(GL_AUX3),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT0_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT1_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT2_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT3_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT4_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT5_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT6_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT7_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT8_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT9_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT10_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT11_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT12_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT13_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT14_EXT),
    QVGL_ENUM_NAME(GL_COLOR_ATTACHMENT15_EXT),
    QVGL_ENUM_NAME(GL_DEPTH_ATTACHMENT_EXT),
    QVGL_ENUM_NAME(GL_STENCIL_ATTACHMENT_EXT),
};

// GL uses these same eight values for stencil and alpha comparisons, so the table names those
// functions correctly as well.
constexpr EnumName kDepthFunctions[] = {
    QVGL_ENUM_NAME(GL_NEVER),
    QVGL_ENUM_NAME(GL_LESS),
    QVGL_ENUM_NAME(GL_EQUAL),
    QVGL_ENUM_NAME(GL_LEQUAL),
    QVGL_ENUM_NAME(GL_GREATER),
    QVGL_ENUM_NAME(GL_NOTEQUAL),
    QVGL_ENUM_NAME(GL_GEQUAL),
    QVGL_ENUM_NAME(GL_ALWAYS),
};

#undef QVGL_ENUM_NAME

// Taking the table by reference lets the compiler deduce N, so a row can be added without updating
// a count. The scan is linear and the first match wins: if two enumerants in one table shared a
// value, only the earlier name would ever be returned. Row order has no other effect.
template <std::size_t N>
const char* lookUp(const EnumName (&table)[N], long long value, const char* fallback) {
    for (const EnumName& row : table) {
        if (row.value == value) return row.name;
    }
    // Never null, so callers can pass the result straight to a "%s" format.
    return fallback;
}

constexpr const char* kUnknownBlend = "UNKNOWN";
constexpr const char* kUnknownType = "UNKNOWN TYPE";

}  // namespace

// The int widens with its sign, so a negative factor stays negative and ends in the fallback.
const char* getBlendStr(int factor) { return lookUp(kBlendFactors, factor, kUnknownBlend); }
const char* getUniformType(unsigned int type) { return lookUp(kUniformTypes, type, kUnknownType); }
const char* getBufferStr(int buffer) { return lookUp(kBuffers, buffer, kUnknownType); }
const char* getDepthFuncStr(int func) { return lookUp(kDepthFunctions, func, kUnknownType); }

}  // namespace qvGL

// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/LightStateTable.h>

#include <GL/gl.h>

namespace qvGL::detail {

// Builds the table that lets code handle a light's parameters in one loop instead of naming each
// field. Each row ties a GL enumerant to a field's offset and float count and to its two output
// lines, and a compile-time check holds the rows against the record. The names at the end are
// indexed by the same light number as the record's fields.
#define ROW(pname, field, ...) \
    QVGL_PARAMETER_ROW(LightStateMiniStruct, LightStateMiniStruct::kMaxLights, pname, field, __VA_ARGS__)

// The count comes from the field's type: a float[8][3] spot direction is 96 bytes, and 96 / 8 / 4
// gives 3.
constexpr ParameterRow kLightParameters[kLightParameterCount] = {
    ROW(GL_AMBIENT, ambient, "%s GL_AMBIENT : (%f %f %f %f)\n",
     "%s GL_AMBIENT Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_DIFFUSE, diffuse, "%s GL_DIFFUSE : (%f %f %f %f)\n",
     "%s GL_DIFFUSE Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_SPECULAR, specular, "%s GL_SPECULAR : (%f %f %f %f)\n",
     "%s GL_SPECULAR Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_POSITION, position, "%s GL_POSITION : (%f %f %f %f)\n",
     "%s GL_POSITION Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_SPOT_DIRECTION, spotDirection, "%s GL_SPOT_DIRECTION : (%f %f %f)\n",
     "%s GL_SPOT_DIRECTION Differs: Stored: (%f %f %f) vs Current State (%f %f %f)\n"),
    ROW(GL_SPOT_EXPONENT, spotExponent, "%s GL_SPOT_EXPONENT: %f\n",
     "%s GL_SPOT_EXPONENT Differs: Stored: %f vs Current State %f\n"),
    ROW(GL_SPOT_CUTOFF, spotCutoff, "%s GL_SPOT_CUTOFF: %f\n",
     "%s GL_SPOT_CUTOFF Differs: Stored: %f vs Current State %f\n"),
    ROW(GL_CONSTANT_ATTENUATION, constantAttenuation, "%s GL_CONSTANT_ATTENUATION: %f\n",
     "%s GL_CONSTANT_ATTENUATION Differs: Stored: %f vs Current State %f\n"),
    ROW(GL_LINEAR_ATTENUATION, linearAttenuation, "%s GL_LINEAR_ATTENUATION: %f\n",
     "%s GL_LINEAR_ATTENUATION Differs: Stored: %f vs Current State %f\n"),
    ROW(GL_QUADRATIC_ATTENUATION, quadraticAttenuation, "%s GL_QUADRATIC_ATTENUATION: %f\n",
     "%s GL_QUADRATIC_ATTENUATION Differs: Stored: %f vs Current State %f\n"),
};

#undef ROW

// Fails the build when two rows share bytes or one runs past the record. The conversions in the
// lines are not checked, so they must be kept equal to the row's count by hand.
static_assert(rowsMatchRecord(kLightParameters, LightStateMiniStruct::kMaxLights, sizeof(LightStateMiniStruct)), "the rows and LightStateMiniStruct disagree");

const StateName kLightNames[LightStateMiniStruct::kMaxLights] = {
    {GL_LIGHT0, "GL_LIGHT0"}, {GL_LIGHT1, "GL_LIGHT1"}, {GL_LIGHT2, "GL_LIGHT2"}, {GL_LIGHT3, "GL_LIGHT3"},
    {GL_LIGHT4, "GL_LIGHT4"}, {GL_LIGHT5, "GL_LIGHT5"}, {GL_LIGHT6, "GL_LIGHT6"}, {GL_LIGHT7, "GL_LIGHT7"},
};

}  // namespace qvGL::detail

#include <qvGL/state/detail/LightStateTable.h>

#include <GL/gl.h>

namespace qvGL::detail {

#define QVGL_LIGHT_FIELD(field) offsetof(LightStateMiniStruct, field)

const LightParameter kLightParameters[kLightParameterCount] = {
    {GL_AMBIENT, 4, QVGL_LIGHT_FIELD(ambient), "%s GL_AMBIENT : (%f %f %f %f)\n",
     "%s GL_AMBIENT Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_DIFFUSE, 4, QVGL_LIGHT_FIELD(diffuse), "%s GL_DIFFUSE : (%f %f %f %f)\n",
     "%s GL_DIFFUSE Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_SPECULAR, 4, QVGL_LIGHT_FIELD(specular), "%s GL_SPECULAR : (%f %f %f %f)\n",
     "%s GL_SPECULAR Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_POSITION, 4, QVGL_LIGHT_FIELD(position), "%s GL_POSITION : (%f %f %f %f)\n",
     "%s GL_POSITION Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_SPOT_DIRECTION, 3, QVGL_LIGHT_FIELD(spotDirection), "%s GL_SPOT_DIRECTION : (%f %f %f)\n",
     "%s GL_SPOT_DIRECTION Differs: Stored: (%f %f %f) vs Current State (%f %f %f)\n"},
    {GL_SPOT_EXPONENT, 1, QVGL_LIGHT_FIELD(spotExponent), "%s GL_SPOT_EXPONENT: %f\n",
     "%s GL_SPOT_EXPONENT Differs: Stored: %f vs Current State %f\n"},
    {GL_SPOT_CUTOFF, 1, QVGL_LIGHT_FIELD(spotCutoff), "%s GL_SPOT_CUTOFF: %f\n",
     "%s GL_SPOT_CUTOFF Differs: Stored: %f vs Current State %f\n"},
    {GL_CONSTANT_ATTENUATION, 1, QVGL_LIGHT_FIELD(constantAttenuation), "%s GL_CONSTANT_ATTENUATION: %f\n",
     "%s GL_CONSTANT_ATTENUATION Differs: Stored: %f vs Current State %f\n"},
    {GL_LINEAR_ATTENUATION, 1, QVGL_LIGHT_FIELD(linearAttenuation), "%s GL_LINEAR_ATTENUATION: %f\n",
     "%s GL_LINEAR_ATTENUATION Differs: Stored: %f vs Current State %f\n"},
    {GL_QUADRATIC_ATTENUATION, 1, QVGL_LIGHT_FIELD(quadraticAttenuation), "%s GL_QUADRATIC_ATTENUATION: %f\n",
     "%s GL_QUADRATIC_ATTENUATION Differs: Stored: %f vs Current State %f\n"},
};

#undef QVGL_LIGHT_FIELD

const StateName kLightNames[LightStateMiniStruct::kMaxLights] = {
    {GL_LIGHT0, "GL_LIGHT0"}, {GL_LIGHT1, "GL_LIGHT1"}, {GL_LIGHT2, "GL_LIGHT2"}, {GL_LIGHT3, "GL_LIGHT3"},
    {GL_LIGHT4, "GL_LIGHT4"}, {GL_LIGHT5, "GL_LIGHT5"}, {GL_LIGHT6, "GL_LIGHT6"}, {GL_LIGHT7, "GL_LIGHT7"},
};

}  // namespace qvGL::detail

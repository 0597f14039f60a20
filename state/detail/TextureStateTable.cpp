// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/TextureStateTable.h>

#include <GL/gl.h>

namespace qvGL::detail {

// Three constant tables let code elsewhere treat the texture fields alike, without a branch per
// field. Each row of the first ties a GL name to a value type, a count and a byte offset in
// TextureStateMiniStruct; textureEntry computes an entry's address from these, so type and count
// must match the member's declaration. The second table holds row indexes, so moving a row changes
// the printed order and also what those indexes mean. A difference line takes its leading
// arguments, then all stored values, then all current ones, so a four-value field needs eight %f.
#define QVGL_TEXTURE_FIELD(field) offsetof(TextureStateMiniStruct, field)

using G = TextureGroup;
using V = TextureValue;

// The generation lines name the unit only in comparisons; printing gives it by
// position. The "[i]" of the parameter lines is literal text.
const TextureField kTextureFields[kTextureFieldCount] = {
    {G::Environment, GL_TEXTURE_ENV_COLOR, V::Float, 4, QVGL_TEXTURE_FIELD(envColor), true,
     "GL_TEXTURE_ENV_COLOR: (%f %f %f %f)\n",
     "GL_TEXTURE_ENV_COLOR Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {G::Environment, GL_TEXTURE_ENV_MODE, V::Int, 1, QVGL_TEXTURE_FIELD(envMode), true,
     "GL_TEXTURE_ENV_MODE %d\n", "GL_TEXTURE_ENV_MODE Differs: Stored: %d vs Current State %d\n"},

    {G::Generation, GL_TEXTURE_GEN_MODE, V::Int, 1, QVGL_TEXTURE_FIELD(genMode), true,
     "%s GL_TEXTURE_GEN_MODE %d\n", "Unit %d: %s GL_TEXTURE_GEN_MODE Differs: Stored: %d vs Current State %d\n"},
    {G::Generation, GL_EYE_PLANE, V::Float, 4, QVGL_TEXTURE_FIELD(eyePlane), true,
     "%s GL_EYE_PLANE: (%f %f %f %f)\n",
     "Unit %d: %s GL_EYE_PLANE Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {G::Generation, GL_OBJECT_PLANE, V::Float, 4, QVGL_TEXTURE_FIELD(objectPlane), true,
     "%s GL_OBJECT_PLANE: (%f %f %f %f)\n",
     "Unit %d: %s GL_OBJECT_PLANE Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},

    {G::Parameter, GL_TEXTURE_MAG_FILTER, V::Int, 1, QVGL_TEXTURE_FIELD(magFilter), true,
     "Tex Unit %d: GL_TEXTURE_MAG_FILTER[i]: %d\n",
     "Tex Unit %d: GL_TEXTURE_MAG_FILTER[i] Differs: Stored: %d vs Current State %d\n"},
    {G::Parameter, GL_TEXTURE_MIN_FILTER, V::Int, 1, QVGL_TEXTURE_FIELD(minFilter), true,
     "Tex Unit %d: GL_TEXTURE_MIN_FILTER[i]: %d\n",
     "Tex Unit %d: GL_TEXTURE_MIN_FILTER[i] Differs: Stored: %d vs Current State %d\n"},
    {G::Parameter, GL_TEXTURE_WRAP_S, V::Int, 1, QVGL_TEXTURE_FIELD(wrapS), true,
     "Tex Unit %d: GL_TEXTURE_WRAP_S[i]: %d\n",
     "Tex Unit %d: GL_TEXTURE_WRAP_S[i] Differs: Stored: %d vs Current State %d\n"},
    {G::Parameter, GL_TEXTURE_WRAP_T, V::Int, 1, QVGL_TEXTURE_FIELD(wrapT), true,
     "Tex Unit %d: GL_TEXTURE_WRAP_T[i]: %d\n",
     "Tex Unit %d: GL_TEXTURE_WRAP_T[i] Differs: Stored: %d vs Current State %d\n"},
    {G::Parameter, GL_TEXTURE_PRIORITY, V::Float, 1, QVGL_TEXTURE_FIELD(priority), true,
     "Tex Unit %d: GL_TEXTURE_PRIORITY[i]: %f\n",
     "Tex Unit %d: GL_TEXTURE_PRIORITY[i] Differs: Stored: %f vs Current State %f\n"},
    {G::Parameter, GL_TEXTURE_RESIDENT, V::Int, 1, QVGL_TEXTURE_FIELD(resident), false,
     "Tex Unit %d: GL_TEXTURE_RESIDENT[i]: %d\n",
     "Tex Unit %d: GL_TEXTURE_RESIDENT[i] Differs: Stored: %d vs Current State %d\n"},
    {G::Parameter, GL_TEXTURE_BORDER_COLOR, V::Float, 4, QVGL_TEXTURE_FIELD(borderColor), true,
     "Tex Unit %d: GL_TEXTURE_BORDER_COLOR: (%f %f %f %f)\n",
     "Tex Unit %d: GL_TEXTURE_BORDER_COLOR Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
};

#undef QVGL_TEXTURE_FIELD

// GL_TEXTURE_ENV_MODE, GL_TEXTURE_ENV_COLOR; the generation triple; then
// GL_TEXTURE_MAG_FILTER, _MIN_FILTER, _WRAP_S, _WRAP_T, _PRIORITY, _BORDER_COLOR, _RESIDENT.
const int kTextureReadingOrder[kTextureFieldCount] = {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10};

// The position of a row matters, because textureEntry uses the coordinate as the inner index
// within a unit. For unit 2 and GL_T, which is index 1, the slot is 2 * 4 + 1 = 9, and with 4-byte
// floats a four-value plane starts 9 * 4 * 4 = 144 bytes after the field's offset. A reordered row
// would pair a coordinate's name with the values of another.
const StateName kTextureCoordinateNames[TextureStateMiniStruct::kCoordinates] = {
    {GL_S, "GL_S"},
    {GL_T, "GL_T"},
    {GL_R, "GL_R"},
    {GL_Q, "GL_Q"},
};

}  // namespace qvGL::detail

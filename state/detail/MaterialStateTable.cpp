#include <qvGL/state/detail/MaterialStateTable.h>

#include <GL/gl.h>

namespace qvGL::detail {

#define QVGL_MATERIAL_FIELD(field) offsetof(MaterialStateMiniStruct, field)

// The comparison's words are not the printing's ("Emisson", "(glMaterial())"),
// and its shininess line is not the printing's either: the lines are kept as
// the tools that read them know them.
const MaterialParameter kMaterialParameters[kMaterialParameterCount] = {
    {GL_AMBIENT, 4, QVGL_MATERIAL_FIELD(ambient), "%s Ambient Material: (%f %f %f %f)\n",
     "%s Ambient Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_DIFFUSE, 4, QVGL_MATERIAL_FIELD(diffuse), "%s Diffuse Material: (%f %f %f %f)\n",
     "%s Diffuse Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_SPECULAR, 4, QVGL_MATERIAL_FIELD(specular), "%s Specular Material: (%f %f %f %f)\n",
     "%s Specular Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_EMISSION, 4, QVGL_MATERIAL_FIELD(emission), "%s Emission Material: (%f %f %f %f)\n",
     "%s Emisson Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"},
    {GL_SHININESS, 1, QVGL_MATERIAL_FIELD(shininess), "%s  Shininess Material): %f\n",
     "%s Shininess Material Differs: Stored: %f vs Current State %f\n"},
    {GL_COLOR_INDEXES, 3, QVGL_MATERIAL_FIELD(colorIndexes), "%s Color Indexes (glMaterial): (%f %f %f)\n",
     "%s Color Indexes (glMaterial()) Differs: Stored: (%f %f %f) vs Current State (%f %f %f)\n"},
};

#undef QVGL_MATERIAL_FIELD

// GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_SHININESS, GL_EMISSION, GL_COLOR_INDEXES.
const int kMaterialReadingOrder[kMaterialParameterCount] = {0, 1, 2, 4, 3, 5};

const StateName kFaceNames[MaterialStateMiniStruct::kFaces] = {
    {GL_FRONT, "GL_FRONT"},
    {GL_BACK, "GL_BACK"},
};

}  // namespace qvGL::detail

// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/MaterialStateTable.h>

#include <GL/gl.h>

namespace qvGL::detail {

#define ROW(pname, field, ...) \
    QVGL_PARAMETER_ROW(MaterialStateMiniStruct, MaterialStateMiniStruct::kFaces, pname, field, __VA_ARGS__)

// The comparison's words are not the printing's ("Emisson", "(glMaterial())"),
// and its shininess line is not the printing's either: the lines are kept as
// the tools that read them know them.
constexpr ParameterRow kMaterialParameters[kMaterialParameterCount] = {
    ROW(GL_AMBIENT, ambient, "%s Ambient Material: (%f %f %f %f)\n",
     "%s Ambient Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_DIFFUSE, diffuse, "%s Diffuse Material: (%f %f %f %f)\n",
     "%s Diffuse Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_SPECULAR, specular, "%s Specular Material: (%f %f %f %f)\n",
     "%s Specular Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_EMISSION, emission, "%s Emission Material: (%f %f %f %f)\n",
     "%s Emisson Material Differs: Stored: (%f %f %f %f) vs Current State (%f %f %f %f)\n"),
    ROW(GL_SHININESS, shininess, "%s  Shininess Material): %f\n",
     "%s Shininess Material Differs: Stored: %f vs Current State %f\n"),
    ROW(GL_COLOR_INDEXES, colorIndexes, "%s Color Indexes (glMaterial): (%f %f %f)\n",
     "%s Color Indexes (glMaterial()) Differs: Stored: (%f %f %f) vs Current State (%f %f %f)\n"),
};

#undef ROW

static_assert(rowsMatchRecord(kMaterialParameters, MaterialStateMiniStruct::kFaces, sizeof(MaterialStateMiniStruct)), "the rows and MaterialStateMiniStruct disagree");

// GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_SHININESS, GL_EMISSION, GL_COLOR_INDEXES.
const int kMaterialReadingOrder[kMaterialParameterCount] = {0, 1, 2, 4, 3, 5};

const StateName kFaceNames[MaterialStateMiniStruct::kFaces] = {
    {GL_FRONT, "GL_FRONT"},
    {GL_BACK, "GL_BACK"},
};

}  // namespace qvGL::detail

// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/ClipPlaneStateTable.h>

#include <GL/gl.h>

namespace qvGL::detail {

// Defines the table that turns a plane index into both its GL enumerant and its printed name, so
// entry p must stay plane p.
const StateName kClipPlaneNames[ClipPlaneStateMiniStruct::kPlanes] = {
    {GL_CLIP_PLANE0, "GL_CLIP_PLANE0"}, {GL_CLIP_PLANE1, "GL_CLIP_PLANE1"}, {GL_CLIP_PLANE2, "GL_CLIP_PLANE2"},
    {GL_CLIP_PLANE3, "GL_CLIP_PLANE3"}, {GL_CLIP_PLANE4, "GL_CLIP_PLANE4"}, {GL_CLIP_PLANE5, "GL_CLIP_PLANE5"},
};

}  // namespace qvGL::detail

// SPDX-License-Identifier: MIT
#pragma once
// The quad that covers the viewport with texture coordinates 0 to 1 on one
// unit, under the matrices in force: what the compositor tests' and
// benchmark's policies draw.

#include <qvGL/gl/entry_points.h>

namespace qvGL::test {

inline void drawTexturedQuad(GLenum unit) {
    qv_glBegin(GL_QUADS);
    qv_glMultiTexCoord2f(unit, 0, 0);
    qv_glVertex2f(-1, -1);
    qv_glMultiTexCoord2f(unit, 1, 0);
    qv_glVertex2f(1, -1);
    qv_glMultiTexCoord2f(unit, 1, 1);
    qv_glVertex2f(1, 1);
    qv_glMultiTexCoord2f(unit, 0, 1);
    qv_glVertex2f(-1, 1);
    qv_glEnd();
}

}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
#include <qvGL/state/StateUtility.h>

#include <cstdio>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/state/detail/CapsuleGate.h>
#include <qvGL/state/detail/ErrorBracket.h>
#include <qvGL/state/detail/TextureUnits.h>

namespace qvGL {

using detail::bracketed;

// The four getters differ only in the GL call and the value type. Each runs its query as a
// callback inside the bracket, with the same set of error lines.
void StateUtility::getGLIntStateVariable(unsigned int pname, int* values) {
    bracketed(detail::kGetLines, [&] { qv_glGetIntegerv(pname, values); });
}

void StateUtility::getGLBooleanStateVariable(unsigned int pname, unsigned char* values) {
    bracketed(detail::kGetLines, [&] { qv_glGetBooleanv(pname, values); });
}

void StateUtility::getGLFloatStateVariable(unsigned int pname, float* values) {
    bracketed(detail::kGetLines, [&] { qv_glGetFloatv(pname, values); });
}

void StateUtility::getGLDoubleStateVariable(unsigned int pname, double* values) {
    bracketed(detail::kGetLines, [&] { qv_glGetDoublev(pname, values); });
}

void StateUtility::stateEnableDisable(unsigned int cap, unsigned char enable) {
    bracketed(detail::kEnableLines, static_cast<int>(cap), [&] {
        // Any non-zero value enables, not only GL_TRUE.
        if (enable != 0) {
            qv_glEnable(cap);
        } else {
            qv_glDisable(cap);
        }
    });
}

void StateUtility::loadMatrix(unsigned int mode, float* const matrix, int restoreMode) {
    bracketed(detail::kMatrixMultLines, static_cast<int>(mode), [&] {
        // The mode is selected first because the next two calls act on the current matrix. Loading
        // the identity makes the product equal to the given matrix; without it the old contents
        // would be multiplied in.
        qv_glMatrixMode(mode);
        qv_glLoadIdentity();
        qv_glMultMatrixf(matrix);
        qv_glMatrixMode(static_cast<GLenum>(restoreMode));
    });
}

void StateUtility::printMatrix(const char* title, const float* matrix) {
    std::fprintf(stderr, "%s:\n", title);
    for (int r = 0; r < 4; ++r) {
        // Elements are stored by column, so row r takes r, r + 4, r + 8 and r + 12: row 0 prints
        // elements 0, 4, 8 and 12. The last row's format adds the blank line.
        std::fprintf(stderr, r < 3 ? " %f %f %f %f\n" : " %f %f %f %f\n\n", double(matrix[r]),
                     double(matrix[4 + r]), double(matrix[8 + r]), double(matrix[12 + r]));
    }
}

// A query that fails prints zeros rather than stack garbage.
void StateUtility::printGLModelviewMatrix() {
    // The gate comes before any GL call, so a closed gate leaves no query and no output.
    if (!detail::gateOpen("qvGL::StateUtility::printGLModelviewMatrix()")) return;
    float matrix[16] = {};
    getGLFloatStateVariable(GL_MODELVIEW_MATRIX, matrix);
    printMatrix("ModelView Matrix", matrix);
}

void StateUtility::printGLProjectionMatrix() {
    if (!detail::gateOpen("qvGL::StateUtility::printGLProjectionMatrix()")) return;
    float matrix[16] = {};
    getGLFloatStateVariable(GL_PROJECTION_MATRIX, matrix);
    printMatrix("Projection Matrix", matrix);
}

void StateUtility::printGLTextureMatrix(int unit) {
    if (!detail::gateOpen("qvGL::StateUtility::printGLTextureMatrix()")) return;
    // The texture attribute group includes the active unit, so the pop at the end undoes the
    // glActiveTexture below. The push follows the gate, which keeps the early return from leaving
    // the attribute stack unbalanced.
    qv_glPushAttrib(GL_TEXTURE_BIT);
    if (extensionExists(kMultitexture)) {
        // GL_TEXTURE_MATRIX is answered for the active unit, so the unit has to be selected before
        // the query.
        qv_glActiveTexture(detail::recordedUnitEnum(unit));
    }
    float matrix[16] = {};
    getGLFloatStateVariable(GL_TEXTURE_MATRIX, matrix);
    printMatrix("Texture Matrix", matrix);
    qv_glPopAttrib();
}

}  // namespace qvGL

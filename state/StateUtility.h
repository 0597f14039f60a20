// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Reading and changing fixed-function GL state between two glGetError probes,
/// and printing the current matrices, for the state capsules and the host.
///
/// Every operation that calls GL inside a bracket probes glGetError before and
/// after the call; a probe that finds an error writes one line with its text to
/// standard error ("GL Error before glGet: invalid enumerant"). Each probe
/// reads one error code only. Nothing is returned, retried or thrown.
///
/// All output goes to standard error with fprintf, never to the debug channel.

#include <qvGL/base/Export.h>

namespace qvGL {

/// Bracketed GL state access and matrix printers (see the file's
/// description); every member is static.
class QVGL_API StateUtility {
public:
    /// Nothing to copy: the class has no data.
    StateUtility& operator=(const StateUtility&) { return *this; }

    /// @name Reading state
    ///@{

    /// glGetIntegerv / glGetBooleanv / glGetFloatv / glGetDoublev of pname into
    /// values, bracketed ("glGet"). The caller passes room for as many values
    /// as GL writes for pname; the storage is neither cleared nor checked, and
    /// a failed query leaves it as GL leaves it. The pointer goes to GL as it
    /// is: the library never reads or writes it, so a null one is GL's matter.
    /// Not gated by TOLVEN_DEBUG.
    static void getGLIntStateVariable(unsigned int pname, int* values);
    static void getGLBooleanStateVariable(unsigned int pname, unsigned char* values);
    static void getGLFloatStateVariable(unsigned int pname, float* values);
    static void getGLDoubleStateVariable(unsigned int pname, double* values);
    ///@}

    /// glEnable(cap) when enable is not 0, else glDisable(cap), bracketed; both
    /// error lines name glEnable and carry cap in decimal. Not gated.
    static void stateEnableDisable(unsigned int cap, unsigned char enable);

    /// One bracket around glMatrixMode(mode), glLoadIdentity(),
    /// glMultMatrixf(matrix), glMatrixMode(restoreMode): the matrix of mode
    /// becomes matrix and restoreMode is current afterwards. matrix goes to
    /// glMultMatrixf untouched (null included). Not gated.
    static void loadMatrix(unsigned int mode, float* const matrix, int restoreMode);

    /// @name Printing matrices
    ///@{

    /// The three printers are gated by TOLVEN_DEBUG, and on a core profile write
    /// one line naming themselves instead of printing.
    /// Gated by TOLVEN_DEBUG: print GL_MODELVIEW_MATRIX ("ModelView Matrix") or
    /// GL_PROJECTION_MATRIX ("Projection Matrix") in rows, whatever the matrix
    /// mode. GL: the bracketed glGetFloatv only.
    static void printGLModelviewMatrix();
    static void printGLProjectionMatrix();
    ///@}
    /// Gated by TOLVEN_DEBUG: prints GL_TEXTURE_MATRIX ("Texture Matrix") of
    /// unit 1, 2 or 3 where the driver has it (GL_MAX_TEXTURE_UNITS), or of
    /// unit 0 for any other number. Without the
    /// multitexture capability the active unit's matrix is printed.
    /// GL: glPushAttrib(GL_TEXTURE_BIT), glActiveTexture (with the capability),
    /// the bracketed glGetFloatv, glPopAttrib, so the active unit is kept.
    static void printGLTextureMatrix(int unit);

private:
    /// "<title>:" and the 16 column-major floats as four rows, then a blank
    /// line. Not exported.
    __attribute__((visibility("hidden"))) static void printMatrix(const char* title, const float* matrix);
};

}  // namespace qvGL

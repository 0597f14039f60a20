// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Drop-in replacements for glPushMatrix and glPopMatrix whose modelview and
/// projection stacks go on far past the driver's own depth.
///
/// The first call of either function fixes the home context (the one current
/// then) and reads GL_MAX_MODELVIEW_STACK_DEPTH and GL_MAX_PROJECTION_STACK_DEPTH.
/// Each call reads GL_MATRIX_MODE, then:
/// - GL_MODELVIEW and GL_PROJECTION: a push reads the driver's depth of that
///   stack (GL_MODELVIEW_STACK_DEPTH or GL_PROJECTION_STACK_DEPTH) and, while
///   the driver's stack has room (its top level is kept free), is glPushMatrix.
///   Only a push that finds it full asks which context is current: in the home
///   context it saves the current matrix in the library (glGetDoublev),
///   leaving the driver's stack and the current matrix alone; elsewhere it is
///   glPushMatrix. A pop is glPopMatrix unless the library holds levels of
///   that stack; then it reads the driver's depth, and where that is the depth
///   at which the newest level was saved, and the home context is current, it
///   loads that level back (glLoadMatrixd) instead. So a plain glPushMatrix
///   that an application makes on top of saved levels is undone by the next
///   pop, as it should be, and never costs a saved level. Past the driver's
///   depth each stack holds up to kMaxSavedLevels more levels; pushes beyond
///   that are ignored, and so are their pops; the first of them is reported on
///   qvGL::debugChannel(). A pop at the base level is glPopMatrix, so the
///   driver reports the underflow.
/// - GL_TEXTURE: glPushMatrix / glPopMatrix.
/// - Any other mode (GL_COLOR): in the home context no call beyond reading
///   GL_MATRIX_MODE; elsewhere glPushMatrix / glPopMatrix.
/// Below the driver's depth no call asks for the current context (with glvnd
/// that is a system call): the cost is two GL queries over the plain call.
/// Every push must be matched by a pop in the same context and matrix mode.
/// Neither changes a binding or the matrix mode.
/// A driver that reports an absurd maximum depth (0, negative, INT_MIN) gets
/// every level of those stacks kept in the library; none is computed with
/// overflow.
/// The home context is known by its handle alone: a context made after the
/// home one was destroyed may get the same handle (Mesa reuses them) and is
/// then taken for it. Threads that make their first calls at once are safe:
/// one of them fixes the home context, the others wait for it. The library's
/// levels live until the process ends, so a thread still pushing while the
/// process exits finds them intact.

#include <qvGL/base/Export.h>

extern "C" {
/// glPushMatrix that goes on past the driver's depth (see above).
QVGL_API void qvGLPushMatrix(void);
/// glPopMatrix that undoes qvGLPushMatrix (see above).
QVGL_API void qvGLPopMatrix(void);
}

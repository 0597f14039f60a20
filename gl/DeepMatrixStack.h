#pragma once
// Drop-in replacements for glPushMatrix and glPopMatrix whose modelview and
// projection stacks go on far past the driver's own depth.
//
// The first call of either function fixes the home context (the one current
// then) and reads GL_MAX_MODELVIEW_STACK_DEPTH and GL_MAX_PROJECTION_STACK_DEPTH.
// In the home context each call reads GL_MATRIX_MODE, then:
// - GL_MODELVIEW and GL_PROJECTION: a push uses the driver's stack while it
//   has room (its top level is kept free) and beyond that saves the current
//   matrix in the library (glGetDoublev), leaving the driver's stack and the
//   current matrix alone; the matching pop loads it back (glLoadMatrixd), or
//   calls glPopMatrix for a level on the driver's stack. Past the driver's
//   depth each stack holds up to kMaxSavedLevels more levels; pushes beyond
//   that are ignored, and so are their pops; the first of them is reported
//   on qvGL::debugChannel().
//   A pop at the base level calls glPopMatrix, so the driver reports the
//   underflow, and the library's count stays at the base.
// - GL_TEXTURE: glPushMatrix / glPopMatrix.
// - Any other mode (GL_COLOR): no call beyond reading GL_MATRIX_MODE.
// In any other context both are glPushMatrix / glPopMatrix and count nothing.
// Every push must be matched by a pop in the same context and matrix mode.
// Neither changes a binding or the matrix mode.
// The home context is known by its handle alone: a context made after the
// home one was destroyed may get the same handle (Mesa reuses them) and is
// then taken for it. Threads that make their first calls at once are safe:
// one of them fixes the home context, the others wait for it.

#include <qvGL/base/Export.h>

extern "C" {
QVGL_API void qvGLPushMatrix(void);
QVGL_API void qvGLPopMatrix(void);
}

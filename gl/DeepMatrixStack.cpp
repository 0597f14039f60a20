// SPDX-License-Identifier: MIT
#include <qvGL/gl/DeepMatrixStack.h>

#include <qvGL/gl/detail/MatrixStack.h>

// Push and pop share one instance, so a pop finds the saved levels.
void qvGLPushMatrix(void) { qvGL::detail::MatrixStack::instance().push(); }
void qvGLPopMatrix(void) { qvGL::detail::MatrixStack::instance().pop(); }

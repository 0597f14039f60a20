#include <qvGL/gl/DeepMatrixStack.h>

#include <qvGL/gl/detail/MatrixStack.h>

void qvGLPushMatrix(void) { qvGL::MatrixStack::instance().push(); }
void qvGLPopMatrix(void) { qvGL::MatrixStack::instance().pop(); }

#pragma once
// Drop-in replacements for glPushMatrix and glPopMatrix whose modelview and
// projection stacks go on far past the driver's own depth.
//
// The first call of either function fixes the home context (the one current
// then) and reads the driver's stack depths. In the home context:
// - GL_MODELVIEW and GL_PROJECTION: a push uses the driver's stack while it
//   has room (its top level is kept free) and beyond that saves the current
//   matrix in the library (glGetDoublev), leaving the driver's stack and the
//   current matrix alone; the matching pop loads it back (glLoadMatrixd), or
//   calls glPopMatrix for a level on the driver's stack. Past the driver's
//   depth each stack holds up to kMaxSavedLevels more levels; a push beyond
//   that is ignored, reported once on qvGL::debugChannel(), and so is its pop.
//   A pop at the base level calls glPopMatrix, so the driver reports the
//   underflow, and the library's count stays at the base.
// - GL_TEXTURE: glPushMatrix / glPopMatrix.
// - Any other mode (GL_COLOR): no call beyond reading GL_MATRIX_MODE.
// In any other context both are glPushMatrix / glPopMatrix and count nothing.
// Every push must be matched by a pop in the same context and matrix mode.
// Neither changes a binding or the matrix mode.

#include <qvGL/base/Export.h>
#include <qvGL/gl/entry_points.h>

#include <array>
#include <vector>

extern "C" {
QVGL_API void qvGLPushMatrix(void);
QVGL_API void qvGLPopMatrix(void);
}

namespace qvGL {

// The process-wide state behind the two functions. Internal: hidden from
// applications; the library's tests and tools read it.
class MatrixStack {
public:
    // Levels each stack keeps in the library beyond the driver's, to stop a
    // runaway push loop from taking all memory.
    static constexpr int kMaxSavedLevels = 4096;

    static MatrixStack& instance();

    void push();
    void pop();

    bool initialized() const { return initialized_; }
    const void* homeContext() const { return home_; }
    // GL_MODELVIEW or GL_PROJECTION; -1 for another mode.
    int depth(GLenum mode) const;      // the logical depth, the base level counting as 1
    int threshold(GLenum mode) const;  // the driver's maximum depth less one; -1 before the first call

private:
    using Matrix = std::array<GLdouble, 16>;

    struct Stack {
        const char* label;
        GLenum matrixQuery;  // GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX
        int threshold = -1;
        int depth = 1;
        std::vector<Matrix> saved;  // the levels past the threshold, oldest first
        int ignored = 0;            // pushes past kMaxSavedLevels still awaiting their pops
    };

    MatrixStack();
    void initialize();
    bool inHomeContext();
    Stack* stackFor(GLenum mode);
    const Stack* stackFor(GLenum mode) const;
    static GLenum currentMode();
    static void push(Stack& stack);
    static void pop(Stack& stack);

    bool initialized_ = false;
    const void* home_ = nullptr;
    Stack modelview_;
    Stack projection_;
};

}  // namespace qvGL

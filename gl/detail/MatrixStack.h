// SPDX-License-Identifier: MIT
#pragma once
// The state behind qvGLPushMatrix and qvGLPopMatrix (declared, with what they
// do, in DeepMatrixStack.h). Internal to the library and its tests.

#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/detail/Immortal.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace qvGL::detail {

// The process-wide state behind the two functions; never destroyed, so that a
// thread still pushing while the process exits finds it intact.
class MatrixStack {
public:
    // Levels each stack keeps in the library beyond the driver's, to stop a
    // runaway push loop from taking all memory.
    static constexpr int kMaxSavedLevels = 4096;

    static MatrixStack& instance();

    void push();
    void pop();

    bool initialized() const { return initialized_.load(std::memory_order_acquire); }
    const void* homeContext() const { return home_; }
    // GL_MODELVIEW or GL_PROJECTION; -1 for another mode.
    // The logical depth of the home context's stack (the driver's depth plus
    // the levels the library holds), with the home context current.
    int depth(GLenum mode) const;
    int threshold(GLenum mode) const;  // the driver's maximum depth less one; -1 before the first call
    // Levels the library holds for the home context, ignored pushes included.
    int heldLevels(GLenum mode) const;

    // GL_MAX_*_STACK_DEPTH less one, without overflow for any answer
    // (INT_MIN stays INT_MIN: every level is then the library's).
    static int thresholdFor(GLint maximum);

private:
    template <class>
    friend class Immortal;
    MatrixStack();

    using Matrix = std::array<GLdouble, 16>;

    struct Level {
        Matrix matrix;
        GLint driverDepth;  // the driver's depth at the push: its pop loads only there
    };

    struct Stack {
        const char* label;
        GLenum matrixQuery;  // GL_MODELVIEW_MATRIX or GL_PROJECTION_MATRIX
        GLenum depthQuery;   // GL_MODELVIEW_STACK_DEPTH or GL_PROJECTION_STACK_DEPTH
        int threshold = -1;
        // saved and ignored are touched only with the home context current
        // (one thread at a time); held mirrors their sum for any thread's
        // pop to read without asking for the context.
        std::vector<Level> saved;  // the levels past the threshold, oldest first
        int ignored = 0;           // pushes past kMaxSavedLevels still awaiting their pops
        std::atomic<int> held{0};
    };

    void initialize();
    void initializeOnce();
    bool inHomeContext() const;
    Stack* stackFor(GLenum mode);
    const Stack* stackFor(GLenum mode) const;
    static GLenum currentMode();
    static GLint driverDepth(const Stack& stack);
    static void push(Stack& stack, GLint depth);
    static bool pop(Stack& stack, GLint depth);

    // The first call of any thread fixes the limits and the home context, once:
    // threads that start together wait for it, later calls read the flag.
    std::atomic<bool> initialized_{false};
    std::once_flag initializeOnce_;
    const void* home_ = nullptr;
    platform::Binding homeBinding_ = platform::Binding::NoContext;  // asked first for the current context
    Stack modelview_;
    Stack projection_;
};

}  // namespace qvGL::detail

#pragma once
// The state behind qvGLPushMatrix and qvGLPopMatrix (declared, with what they
// do, in DeepMatrixStack.h). Internal to the library and its tests.

#include <qvGL/gl/DeepMatrixStack.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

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

    bool initialized() const { return initialized_.load(std::memory_order_acquire); }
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

    // The first call of any thread fixes the limits and the home context, once:
    // threads that start together wait for it, later calls read the flag.
    std::atomic<bool> initialized_{false};
    std::once_flag initializeOnce_;
    const void* home_ = nullptr;
    platform::Binding homeBinding_ = platform::Binding::NoContext;  // asked first for the current context
    Stack modelview_;
    Stack projection_;
};

}  // namespace qvGL

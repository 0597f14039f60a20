#include <qvGL/gl/detail/MatrixStack.h>

#include <new>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/detail/platform.h>

namespace qvGL {

MatrixStack& MatrixStack::instance() {
    static MatrixStack stack;
    return stack;
}

MatrixStack::MatrixStack() {
    modelview_.label = "modelview";
    modelview_.matrixQuery = GL_MODELVIEW_MATRIX;
    projection_.label = "projection";
    projection_.matrixQuery = GL_PROJECTION_MATRIX;
}

// Once per process: the limits and the home context belong to whatever
// context is current now. A query that writes nothing leaves -2.
void MatrixStack::initialize() {
    GLint maximum = -1;
    qv_glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maximum);
    modelview_.threshold = maximum - 1;
    maximum = -1;
    qv_glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &maximum);
    projection_.threshold = maximum - 1;
    const platform::CurrentContext current = platform::currentContextAndBinding();
    home_ = current.context;
    homeBinding_ = current.binding;
    initialized_.store(true, std::memory_order_release);
}

bool MatrixStack::inHomeContext() {
    if (!initialized()) std::call_once(initializeOnce_, &MatrixStack::initialize, this);
    return platform::isCurrentContext(home_, homeBinding_);
}

// Preset so that a query that writes nothing (no context) matches no mode.
GLenum MatrixStack::currentMode() {
    GLint mode = GL_INVALID_VALUE;
    qv_glGetIntegerv(GL_MATRIX_MODE, &mode);
    return static_cast<GLenum>(mode);
}

const MatrixStack::Stack* MatrixStack::stackFor(GLenum mode) const {
    if (mode == GL_MODELVIEW) return &modelview_;
    if (mode == GL_PROJECTION) return &projection_;
    return nullptr;
}

MatrixStack::Stack* MatrixStack::stackFor(GLenum mode) {
    return const_cast<Stack*>(static_cast<const MatrixStack*>(this)->stackFor(mode));
}

int MatrixStack::depth(GLenum mode) const {
    const Stack* stack = stackFor(mode);
    return stack ? stack->depth : -1;
}

int MatrixStack::threshold(GLenum mode) const {
    const Stack* stack = stackFor(mode);
    return stack ? stack->threshold : -1;
}

void MatrixStack::push() {
    if (!inHomeContext()) {
        qv_glPushMatrix();
        return;
    }
    GLenum mode = currentMode();
    if (Stack* stack = stackFor(mode)) {
        push(*stack);
    } else if (mode == GL_TEXTURE) {
        qv_glPushMatrix();
    }
}

void MatrixStack::pop() {
    if (!inHomeContext()) {
        qv_glPopMatrix();
        return;
    }
    GLenum mode = currentMode();
    if (Stack* stack = stackFor(mode)) {
        pop(*stack);
    } else if (mode == GL_TEXTURE) {
        qv_glPopMatrix();
    }
}

void MatrixStack::push(Stack& stack) {
    if (stack.depth < stack.threshold) {
        qv_glPushMatrix();
    } else if (stack.ignored > 0) {
        ++stack.ignored;
    } else {
        bool room = stack.saved.size() < static_cast<std::size_t>(kMaxSavedLevels);
        if (room) {
            // An application must never see an exception from a GL call.
            try {
                stack.saved.emplace_back();
            } catch (const std::bad_alloc&) {
                room = false;
            }
        }
        if (room) {
            qv_glGetDoublev(stack.matrixQuery, stack.saved.back().data());
        } else {
            ++stack.ignored;
            debugChannel().print("qvGLPushMatrix: the %s stack is full at %d levels; "
                                 "deeper pushes and their pops are ignored\n",
                                 stack.label, stack.depth);
        }
    }
    ++stack.depth;
}

// Deep levels are the newest, so a pop takes an ignored level first, then a
// saved one, and only then the driver's.
void MatrixStack::pop(Stack& stack) {
    if (stack.depth <= 1) {
        // Below the base: the driver raises its underflow error and its stack
        // stays where it is, and so does the count, so the two stay in step.
        qv_glPopMatrix();
        return;
    }
    --stack.depth;
    if (stack.ignored > 0) {
        --stack.ignored;
    } else if (!stack.saved.empty()) {
        qv_glLoadMatrixd(stack.saved.back().data());
        stack.saved.pop_back();
    } else {
        qv_glPopMatrix();
    }
}

}  // namespace qvGL

// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/MatrixStack.h>

#include <climits>
#include <new>

#include <qvGL/gl/Diagnostics.h>
#include <qvGL/gl/detail/platform.h>

namespace qvGL::detail {

MatrixStack& MatrixStack::instance() {
    static Immortal<MatrixStack> stack;
    return stack.get();
}

MatrixStack::MatrixStack() {
    modelview_.label = "modelview";
    modelview_.matrixQuery = GL_MODELVIEW_MATRIX;
    modelview_.depthQuery = GL_MODELVIEW_STACK_DEPTH;
    projection_.label = "projection";
    projection_.matrixQuery = GL_PROJECTION_MATRIX;
    projection_.depthQuery = GL_PROJECTION_STACK_DEPTH;
}

int MatrixStack::thresholdFor(GLint maximum) { return maximum == INT_MIN ? INT_MIN : maximum - 1; }

// Once per process: the limits and the home context belong to whatever
// context is current now. A query that writes nothing leaves -2.
void MatrixStack::initialize() {
    GLint maximum = -1;
    qv_glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maximum);
    modelview_.threshold = thresholdFor(maximum);
    maximum = -1;
    qv_glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &maximum);
    projection_.threshold = thresholdFor(maximum);
    const platform::CurrentContext current = platform::currentContextAndBinding();
    home_ = current.context;
    homeBinding_ = current.binding;
    initialized_.store(true, std::memory_order_release);
}

void MatrixStack::initializeOnce() {
    if (!initialized()) std::call_once(initializeOnce_, &MatrixStack::initialize, this);
}

bool MatrixStack::inHomeContext() const { return platform::isCurrentContext(home_, homeBinding_); }

// Preset so that a query that writes nothing (no context) matches no mode.
GLenum MatrixStack::currentMode() {
    GLint mode = GL_INVALID_VALUE;
    qv_glGetIntegerv(GL_MATRIX_MODE, &mode);
    return static_cast<GLenum>(mode);
}

// Preset so that a query that writes nothing takes the checked way.
GLint MatrixStack::driverDepth(const Stack& stack) {
    GLint depth = INT_MAX;
    qv_glGetIntegerv(stack.depthQuery, &depth);
    return depth;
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
    if (!stack) return -1;
    const long long depth = static_cast<long long>(driverDepth(*stack)) + stack->held.load(std::memory_order_relaxed);
    return depth > INT_MAX ? INT_MAX : static_cast<int>(depth);
}

int MatrixStack::threshold(GLenum mode) const {
    const Stack* stack = stackFor(mode);
    return stack ? stack->threshold : -1;
}

int MatrixStack::heldLevels(GLenum mode) const {
    const Stack* stack = stackFor(mode);
    return stack ? stack->held.load(std::memory_order_relaxed) : -1;
}

// The driver's depth tells whether its stack has room, so only a push that
// finds it full, or a pop that may owe a saved level, asks for the context:
// with glvnd that question is a system call, the GL queries are not.
void MatrixStack::push() {
    initializeOnce();
    const GLenum mode = currentMode();
    if (Stack* stack = stackFor(mode)) {
        const GLint depth = driverDepth(*stack);
        if (depth < stack->threshold || !inHomeContext()) {
            qv_glPushMatrix();
        } else {
            push(*stack, depth);
        }
    } else if (mode == GL_TEXTURE || !inHomeContext()) {
        qv_glPushMatrix();
    }
}

void MatrixStack::pop() {
    initializeOnce();
    const GLenum mode = currentMode();
    if (Stack* stack = stackFor(mode)) {
        if (stack->held.load(std::memory_order_relaxed) == 0) {
            qv_glPopMatrix();
            return;
        }
        const GLint depth = driverDepth(*stack);
        if (depth < stack->threshold || !inHomeContext() || !pop(*stack, depth)) qv_glPopMatrix();
    } else if (mode == GL_TEXTURE || !inHomeContext()) {
        qv_glPopMatrix();
    }
}

// The driver's stack is full (its top level kept free): the level goes into
// the library, unless the library's levels are used up too.
void MatrixStack::push(Stack& stack, GLint depth) {
    if (stack.ignored > 0) {
        ++stack.ignored;
    } else {
        bool room = stack.saved.size() < static_cast<std::size_t>(kMaxSavedLevels);
        if (room) {
            // An application must never see an exception from a GL call.
            try {
                stack.saved.push_back({{}, depth});
            } catch (const std::bad_alloc&) {
                room = false;
            }
        }
        if (room) {
            qv_glGetDoublev(stack.matrixQuery, stack.saved.back().matrix.data());
        } else {
            ++stack.ignored;
            debugChannel().print("qvGLPushMatrix: the %s stack is full at %d levels; "
                                 "deeper pushes and their pops are ignored\n",
                                 stack.label, depth + static_cast<int>(stack.saved.size()));
        }
    }
    stack.held.store(static_cast<int>(stack.saved.size()) + stack.ignored, std::memory_order_relaxed);
}

// Deep levels are the newest, so a pop takes an ignored level first, then a
// saved one made at the driver's present depth. False leaves the pop to the
// driver: a plain push made on top of the saved levels is popped plainly.
bool MatrixStack::pop(Stack& stack, GLint depth) {
    if (stack.ignored > 0) {
        --stack.ignored;
    } else if (!stack.saved.empty() && stack.saved.back().driverDepth == depth) {
        qv_glLoadMatrixd(stack.saved.back().matrix.data());
        stack.saved.pop_back();
    } else {
        return false;
    }
    stack.held.store(static_cast<int>(stack.saved.size()) + stack.ignored, std::memory_order_relaxed);
    return true;
}

}  // namespace qvGL::detail

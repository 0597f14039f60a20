// What only the fake driver shows of the deep matrix stack: the exact GL
// calls of each push and pop, a projection maximum of 4 (Mesa reports 32),
// GL_COLOR mode, and doubles kept to the bit.
//
// The fake's context (EGL, 1) is the home context for the whole process; the
// fixture makes the first call with it current.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <qvGL/gl/detail/MatrixStack.h>
#include <qvGL/gl/entry_points.h>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::MatrixStack;

// Each call since the last clearRecords(): its name and, for a query, the
// enumerant asked for (other first arguments are pointers or absent).
struct CallSummary {
    std::string name;
    std::uint64_t firstArgument;
    bool operator==(const CallSummary& other) const {
        return name == other.name && firstArgument == other.firstArgument;
    }
};

std::ostream& operator<<(std::ostream& out, const CallSummary& call) {
    return out << call.name << "(0x" << std::hex << call.firstArgument << std::dec << ")";
}

std::vector<CallSummary> summary() {
    std::vector<CallSummary> result;
    for (const Call& call : calls()) {
        bool query = call.name.rfind("glGet", 0) == 0 && !call.args.empty();
        result.push_back({call.name, query ? call.args[0].bits : 0});
    }
    return result;
}

const CallSummary kModeQuery{"glGetIntegerv", GL_MATRIX_MODE};
const CallSummary kPush{"glPushMatrix", 0};
const CallSummary kPop{"glPopMatrix", 0};

// Not representable in single precision, so a float on the way would show.
Matrix levelMatrix(int level) {
    Matrix m;
    for (int k = 0; k < 16; ++k) m[k] = level + k / 3.0 + 0.1;
    return m;
}

MatrixStack& stack() { return MatrixStack::instance(); }

class MatrixStackFakeTest : public FakeDriverTest {
protected:
    void SetUp() override {
        FakeDriverTest::SetUp();
        setCurrent(Binding::EGL, 1);
        setInteger(GL_MAX_MODELVIEW_STACK_DEPTH, 32);
        setInteger(GL_MAX_PROJECTION_STACK_DEPTH, 4);
        if (!stack().initialized()) {
            setInteger(GL_MATRIX_MODE, GL_TEXTURE);
            qvGLPushMatrix();
            firstPush() = summary();
            qvGLPopMatrix();
            setInteger(GL_MATRIX_MODE, GL_MODELVIEW);
        }
        clearRecords();
    }

    static std::vector<CallSummary>& firstPush() {
        static std::vector<CallSummary> calls;
        return calls;
    }
};

TEST_F(MatrixStackFakeTest, FirstCallReadsBothLimitsOnce) {
    const std::vector<CallSummary> expected = {
        {"glGetIntegerv", GL_MAX_MODELVIEW_STACK_DEPTH}, {"glGetIntegerv", GL_MAX_PROJECTION_STACK_DEPTH},
        kModeQuery, kPush};
    EXPECT_EQ(firstPush(), expected);
    EXPECT_EQ(stack().threshold(GL_MODELVIEW), 31);
    EXPECT_EQ(stack().threshold(GL_PROJECTION), 3);

    setInteger(GL_MAX_PROJECTION_STACK_DEPTH, 2);
    setInteger(GL_MATRIX_MODE, GL_TEXTURE);
    qvGLPushMatrix();
    qvGLPopMatrix();
    EXPECT_EQ(summary(), (std::vector<CallSummary>{kModeQuery, kPush, kModeQuery, kPop})) << "no second read";
    EXPECT_EQ(stack().threshold(GL_PROJECTION), 3);
}

// Threshold 3: the driver holds levels 1 to 3 (its fourth stays free) and
// every push from depth 3 on is saved, well past the ten levels of a fixed store.
TEST_F(MatrixStackFakeTest, ProjectionPastADepthOfFour) {
    setInteger(GL_MATRIX_MODE, GL_PROJECTION);
    const int levels = 12;
    for (int level = 1; level <= levels; ++level) {
        setMatrix(GL_PROJECTION, levelMatrix(level));
        clearRecords();
        qvGLPushMatrix();
        const CallSummary save{"glGetDoublev", GL_PROJECTION_MATRIX};
        EXPECT_EQ(summary(), (std::vector<CallSummary>{kModeQuery, level >= 3 ? save : kPush})) << "push at depth " << level;
        EXPECT_EQ(stackDepth(GL_PROJECTION), std::min(level + 1, 3));
        EXPECT_EQ(stack().depth(GL_PROJECTION), level + 1);
    }
    setMatrix(GL_PROJECTION, levelMatrix(levels + 1));
    for (int level = levels; level >= 1; --level) {
        clearRecords();
        qvGLPopMatrix();
        const CallSummary load{"glLoadMatrixd", 0};
        EXPECT_EQ(summary(), (std::vector<CallSummary>{kModeQuery, level >= 3 ? load : kPop})) << "pop to depth " << level;
        EXPECT_EQ(matrix(GL_PROJECTION), levelMatrix(level)) << "pop to depth " << level;
    }
    EXPECT_EQ(stack().depth(GL_PROJECTION), 1);
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct ModeCase {
    const char* name;
    GLenum mode;
    std::vector<CallSummary> push;
    std::vector<CallSummary> pop;
};

TEST_F(MatrixStackFakeTest, TextureAndColorModes) {
    const ModeCase cases[] = {
        {"GL_TEXTURE", GL_TEXTURE, {kModeQuery, kPush}, {kModeQuery, kPop}},
        {"GL_COLOR", GL_COLOR, {kModeQuery}, {kModeQuery}},
    };
    for (const ModeCase& c : cases) {
        setInteger(GL_MATRIX_MODE, static_cast<GLint>(c.mode));
        clearRecords();
        qvGLPushMatrix();
        EXPECT_EQ(summary(), c.push) << c.name;
        clearRecords();
        qvGLPopMatrix();
        EXPECT_EQ(summary(), c.pop) << c.name;
        EXPECT_EQ(stack().depth(GL_MODELVIEW), 1) << c.name;
        EXPECT_EQ(stack().depth(GL_PROJECTION), 1) << c.name;
    }
}

struct ContextCase {
    const char* name;
    Binding binding;
    int contextId;
};

TEST_F(MatrixStackFakeTest, AnyOtherContextGetsExactlyPushAndPop) {
    const ContextCase cases[] = {
        {"another EGL context", Binding::EGL, 2},
        {"a GLX context", Binding::GLX, 1},
        {"no context", Binding::None, 1},
    };
    for (const ContextCase& c : cases) {
        for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION}) {
            setCurrent(c.binding, c.contextId);
            setInteger(GL_MATRIX_MODE, static_cast<GLint>(mode));
            clearRecords();
            for (int i = 0; i < 3; ++i) qvGLPushMatrix();
            for (int i = 0; i < 3; ++i) qvGLPopMatrix();
            EXPECT_EQ(summary(), (std::vector<CallSummary>{kPush, kPush, kPush, kPop, kPop, kPop})) << c.name;
            EXPECT_EQ(stack().depth(mode), 1) << c.name;
        }
    }
}

// In the home context each call asks its binding once and makes no GL call
// beyond the mode query and the plain one; elsewhere the other binding is asked too.
TEST_F(MatrixStackFakeTest, EachCallAsksForTheCurrentContextOnceInTheHomeContext) {
    const std::vector<std::string> home = {"eglGetCurrentContext"};
    const std::vector<std::string> elsewhere = {"eglGetCurrentContext", "glXGetCurrentContext"};
    const ContextCase cases[] = {
        {"the home context", Binding::EGL, 1},
        {"another EGL context", Binding::EGL, 2},
        {"a GLX context", Binding::GLX, 1},
    };
    for (const ContextCase& c : cases) {
        const bool inHome = c.binding == Binding::EGL && c.contextId == 1;
        setCurrent(c.binding, c.contextId);
        clearRecords();
        qvGLPushMatrix();
        EXPECT_EQ(contextQueries(), inHome ? home : elsewhere) << c.name;
        EXPECT_EQ(summary(), inHome ? (std::vector<CallSummary>{kModeQuery, kPush}) : std::vector<CallSummary>{kPush})
            << c.name;
        clearRecords();
        qvGLPopMatrix();
        EXPECT_EQ(contextQueries(), inHome ? home : elsewhere) << c.name;
        EXPECT_EQ(summary(), inHome ? (std::vector<CallSummary>{kModeQuery, kPop}) : std::vector<CallSummary>{kPop})
            << c.name;
    }
}

}  // namespace
}  // namespace fakegl

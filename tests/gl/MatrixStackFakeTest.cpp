// SPDX-License-Identifier: MIT
// What only the fake driver shows of the deep matrix stack: the exact GL
// calls of each push and pop, which of them ask for the current context, a
// projection maximum of 4 (Mesa reports 32), GL_COLOR mode, absurd maxima,
// and doubles kept to the bit.
//
// The fake's context (EGL, 1) is the home context for the whole process; the
// fixture makes the first call with it current. With QVGL_TEST_MAX_DEPTH set
// (a process of its own) the driver reports that maximum for both stacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <qvGL/gl/detail/MatrixStack.h>
#include <qvGL/gl/entry_points.h>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::detail::MatrixStack;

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
const CallSummary kLoad{"glLoadMatrixd", 0};

CallSummary depthQuery(GLenum mode) {
    return {"glGetIntegerv", mode == GL_PROJECTION ? GLenum(GL_PROJECTION_STACK_DEPTH) : GLenum(GL_MODELVIEW_STACK_DEPTH)};
}

CallSummary saveQuery(GLenum mode) {
    return {"glGetDoublev", mode == GL_PROJECTION ? GLenum(GL_PROJECTION_MATRIX) : GLenum(GL_MODELVIEW_MATRIX)};
}

// The maximum both stacks report in this process: 32 and 4 unless
// QVGL_TEST_MAX_DEPTH says otherwise.
const char* maximumOverride() { return std::getenv("QVGL_TEST_MAX_DEPTH"); }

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
        const char* maximum = maximumOverride();
        setInteger(GL_MAX_MODELVIEW_STACK_DEPTH, maximum ? std::atoi(maximum) : 32);
        setInteger(GL_MAX_PROJECTION_STACK_DEPTH, maximum ? std::atoi(maximum) : 4);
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
    if (maximumOverride()) GTEST_SKIP() << "the limits of this process are QVGL_TEST_MAX_DEPTH's";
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
    if (maximumOverride()) GTEST_SKIP() << "the limits of this process are QVGL_TEST_MAX_DEPTH's";
    setInteger(GL_MATRIX_MODE, GL_PROJECTION);
    const int levels = 12;
    for (int level = 1; level <= levels; ++level) {
        setMatrix(GL_PROJECTION, levelMatrix(level));
        clearRecords();
        qvGLPushMatrix();
        EXPECT_EQ(summary(), (std::vector<CallSummary>{kModeQuery, depthQuery(GL_PROJECTION),
                                                       level >= 3 ? saveQuery(GL_PROJECTION) : kPush}))
            << "push at depth " << level;
        EXPECT_EQ(stackDepth(GL_PROJECTION), std::min(level + 1, 3));
        EXPECT_EQ(stack().depth(GL_PROJECTION), level + 1);
    }
    setMatrix(GL_PROJECTION, levelMatrix(levels + 1));
    for (int level = levels; level >= 1; --level) {
        clearRecords();
        qvGLPopMatrix();
        // Below the saved levels the library holds nothing: no depth query.
        const std::vector<CallSummary> expected =
            level >= 3 ? std::vector<CallSummary>{kModeQuery, depthQuery(GL_PROJECTION), kLoad}
                       : std::vector<CallSummary>{kModeQuery, kPop};
        EXPECT_EQ(summary(), expected) << "pop to depth " << level;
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

TEST_F(MatrixStackFakeTest, AnyOtherContextGetsThePlainPushAndPop) {
    const ContextCase cases[] = {
        {"another EGL context", Binding::EGL, 2},
        {"a GLX context", Binding::GLX, 1},
        {"no context", Binding::None, 1},
    };
    for (const ContextCase& c : cases) {
        for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION, GL_COLOR}) {
            setCurrent(c.binding, c.contextId);
            setInteger(GL_MATRIX_MODE, static_cast<GLint>(mode));
            clearRecords();
            qvGLPushMatrix();
            qvGLPopMatrix();
            const std::vector<CallSummary> expected =
                mode == GL_COLOR ? std::vector<CallSummary>{kModeQuery, kPush, kModeQuery, kPop}
                                 : std::vector<CallSummary>{kModeQuery, depthQuery(mode), kPush, kModeQuery, kPop};
            EXPECT_EQ(summary(), expected) << c.name << ", mode 0x" << std::hex << mode;
            EXPECT_EQ(stack().heldLevels(GL_MODELVIEW), 0) << c.name;
            EXPECT_EQ(stack().heldLevels(GL_PROJECTION), 0) << c.name;
        }
    }
}

// Below the driver's depth no call asks for the current context, wherever
// it is made; a push that finds the driver's stack full asks once in the home
// context (its binding first), and the other binding too elsewhere. A pop
// asks only when the library holds levels of its stack.
TEST_F(MatrixStackFakeTest, OnlyAFullDriverStackAsksForTheContext) {
    if (maximumOverride()) GTEST_SKIP() << "the limits of this process are QVGL_TEST_MAX_DEPTH's";
    const std::vector<std::string> none;
#if defined(_WIN32)
    // WGL is the only binding: one query answers, home or not.
    const std::vector<std::string> home = {"wglGetCurrentContext"};
    const std::vector<std::string> elsewhere = home;
#else
    const std::vector<std::string> home = {"eglGetCurrentContext"};
    const std::vector<std::string> elsewhere = {"eglGetCurrentContext", "glXGetCurrentContext"};
#endif
    struct Case {
        ContextCase context;
        bool inHome;
    };
    const Case cases[] = {
        {{"the home context", Binding::EGL, 1}, true},
        {{"another EGL context", Binding::EGL, 2}, false},
        {{"a GLX context", Binding::GLX, 1}, false},
    };
    setInteger(GL_MATRIX_MODE, GL_PROJECTION);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context.name);
        setCurrent(c.context.binding, c.context.contextId);
        clearRecords();
        qvGLPushMatrix();  // depth 1 to 2
        qvGLPushMatrix();  // 2 to 3: the driver holds 3 of its 4
        qvGLPopMatrix();
        qvGLPopMatrix();
        EXPECT_EQ(contextQueries(), none) << "below the driver's depth";

        qvGLPushMatrix();
        qvGLPushMatrix();
        clearRecords();
        qvGLPushMatrix();  // finds the driver's stack full
        EXPECT_EQ(contextQueries(), c.inHome ? home : elsewhere);
        EXPECT_EQ(stack().heldLevels(GL_PROJECTION), c.inHome ? 1 : 0);
        clearRecords();
        qvGLPopMatrix();
        EXPECT_EQ(contextQueries(), c.inHome ? home : none) << "a pop with levels held asks; without, it does not";
        EXPECT_EQ(summary().back(), c.inHome ? kLoad : kPop);
        qvGLPopMatrix();
        qvGLPopMatrix();
        EXPECT_EQ(stackDepth(GL_PROJECTION), 1);
    }
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    setInteger(GL_MATRIX_MODE, GL_MODELVIEW);
}

// The saved levels are the home context's: a pop in another context whose
// own stack is full is that context's plain pop, and the home context's
// level waits for its own pop.
TEST_F(MatrixStackFakeTest, SavedLevelsStayWithTheHomeContext) {
    if (maximumOverride()) GTEST_SKIP() << "the limits of this process are QVGL_TEST_MAX_DEPTH's";
    setInteger(GL_MATRIX_MODE, GL_PROJECTION);
    for (int level = 1; level <= 3; ++level) {
        setMatrix(GL_PROJECTION, levelMatrix(level));
        qvGLPushMatrix();
    }
    ASSERT_EQ(stack().heldLevels(GL_PROJECTION), 1);
    setMatrix(GL_PROJECTION, levelMatrix(9));

    setCurrent(Binding::EGL, 2);  // the fake keeps one set of stacks: this one's is full too
    clearRecords();
    qvGLPopMatrix();
    EXPECT_EQ(summary(), (std::vector<CallSummary>{kModeQuery, depthQuery(GL_PROJECTION), kPop}));
    EXPECT_EQ(stack().heldLevels(GL_PROJECTION), 1);
    qvGLPushMatrix();  // back to the driver's depth of 3

    setCurrent(Binding::EGL, 1);
    qvGLPopMatrix();
    EXPECT_EQ(matrix(GL_PROJECTION), levelMatrix(3));
    EXPECT_EQ(stack().heldLevels(GL_PROJECTION), 0);
    qvGLPopMatrix();
    qvGLPopMatrix();
    EXPECT_EQ(stackDepth(GL_PROJECTION), 1);
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    setInteger(GL_MATRIX_MODE, GL_MODELVIEW);
}

// A driver that reports 0, a negative or INT_MIN levels: no threshold is
// computed with overflow, and every level goes to the library.
TEST(MatrixStackThresholdTest, AbsurdMaximaAreComputedWithoutOverflow) {
    struct Case {
        GLint maximum;
        int threshold;
    };
    const Case cases[] = {
        {32, 31}, {1, 0}, {0, -1}, {-1, -2}, {INT_MIN + 1, INT_MIN}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(MatrixStack::thresholdFor(c.maximum), c.threshold) << c.maximum;
}

TEST_F(MatrixStackFakeTest, AbsurdMaximumKeepsEveryLevelInTheLibrary) {
    if (!maximumOverride()) GTEST_SKIP() << "needs QVGL_TEST_MAX_DEPTH (a process of its own)";
    for (GLenum mode : {GL_MODELVIEW, GL_PROJECTION}) {
        setInteger(GL_MATRIX_MODE, static_cast<GLint>(mode));
        const int levels = 20;
        for (int level = 1; level <= levels; ++level) {
            setMatrix(mode, levelMatrix(level));
            qvGLPushMatrix();
        }
        EXPECT_EQ(stackDepth(mode), 1) << "the driver's stack is never used";
        EXPECT_EQ(stack().heldLevels(mode), levels);
        for (int level = levels; level >= 1; --level) {
            qvGLPopMatrix();
            EXPECT_EQ(matrix(mode), levelMatrix(level));
        }
        EXPECT_EQ(stack().heldLevels(mode), 0);
    }
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    setInteger(GL_MATRIX_MODE, GL_MODELVIEW);
}

}  // namespace
}  // namespace fakegl

// SPDX-License-Identifier: MIT
// The deep matrix stack on real Mesa (32 modelview and 32 projection levels,
// so the library takes over from level 31).
//
// The home context is fixed by the first call in the process, so one context
// lives for the whole program and every test makes it current first; the
// fixture's own per-test context serves as "another context".

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <qvGL/gl/detail/MatrixStack.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/platform.h>

#include "ChannelCapture.h"
#include "GLTest.h"

namespace qvGL::test {
namespace {

using detail::MatrixStack;

using Matrix = std::array<GLdouble, 16>;

// Distinct for every level and mode, and exact in single precision, since
// Mesa keeps its matrices as floats.
Matrix levelMatrix(GLenum mode, int level) {
    Matrix m;
    double sign = mode == GL_PROJECTION ? -1.0 : 1.0;
    for (int k = 0; k < 16; ++k) m[k] = sign * (level * 16 + k + 0.5);
    return m;
}

Matrix currentMatrix(GLenum query) {
    Matrix m{};
    qv_glGetDoublev(query, m.data());
    return m;
}

MatrixStack& stack() { return MatrixStack::instance(); }

HeadlessContext& homeContext() {
    // Kept to the end of the process, as the home context must be.
    static HeadlessContext* home = new HeadlessContext(defaultContextOptions());
    return *home;
}

class MatrixStackGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(homeContext().valid()) << homeContext().error();
        ASSERT_TRUE(homeContext().makeCurrent());
        homeReady_ = true;
        if (!stack().initialized()) {
            // The first call, in texture mode so that it counts nothing.
            qv_glMatrixMode(GL_TEXTURE);
            qvGLPushMatrix();
            qvGLPopMatrix();
            qv_glMatrixMode(GL_MODELVIEW);
        }
        ASSERT_EQ(stack().homeContext(), platform::currentContext());
        ASSERT_EQ(stack().depth(GL_MODELVIEW), 1);
        ASSERT_EQ(stack().depth(GL_PROJECTION), 1);
    }

    void TearDown() override {
        if (homeReady_ && homeContext().makeCurrent()) {
            EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left a GL error in the home context";
            EXPECT_EQ(stack().depth(GL_MODELVIEW), 1) << "the test left modelview levels pushed";
            EXPECT_EQ(stack().depth(GL_PROJECTION), 1) << "the test left projection levels pushed";
            qv_glMatrixMode(GL_MODELVIEW);
            qv_glLoadIdentity();
            context().makeCurrent();
        }
        GLTest::TearDown();
    }

    static void expectError(GLenum error, const char* when) {
        EXPECT_EQ(qv_glGetError(), error) << when;
    }

private:
    bool homeReady_ = false;
};

struct DeepCase {
    GLenum mode;
    GLenum matrixQuery;
    GLenum depthQuery;     // the driver's own stack depth
    GLenum maxDepthQuery;
    int levels;            // pushes made
};

const DeepCase kDeepCases[] = {
    {GL_MODELVIEW, GL_MODELVIEW_MATRIX, GL_MODELVIEW_STACK_DEPTH, GL_MAX_MODELVIEW_STACK_DEPTH, 200},
    {GL_PROJECTION, GL_PROJECTION_MATRIX, GL_PROJECTION_STACK_DEPTH, GL_MAX_PROJECTION_STACK_DEPTH, 100},
};

TEST_F(MatrixStackGLTest, DeepStacksGiveBackEveryLevel) {
    for (const DeepCase& c : kDeepCases) {
        SCOPED_TRACE(c.mode == GL_MODELVIEW ? "modelview" : "projection");
        qv_glMatrixMode(c.mode);
        const int threshold = stack().threshold(c.mode);
        ASSERT_EQ(threshold, integer(c.maxDepthQuery) - 1);
        ASSERT_LT(threshold, c.levels) << "the case must go past the driver's depth";

        for (int level = 1; level <= c.levels; ++level) {
            const Matrix m = levelMatrix(c.mode, level);
            qv_glLoadMatrixd(m.data());
            qvGLPushMatrix();
            ASSERT_EQ(stack().depth(c.mode), level + 1);
            // The driver holds the levels below the threshold; its top level stays free.
            ASSERT_EQ(integer(c.depthQuery), std::min(level + 1, threshold)) << "after push " << level;
            ASSERT_EQ(currentMatrix(c.matrixQuery), m) << "a push leaves the current matrix";
        }
        qv_glLoadMatrixd(levelMatrix(c.mode, c.levels + 1).data());

        for (int level = c.levels; level >= 1; --level) {
            qvGLPopMatrix();
            ASSERT_EQ(stack().depth(c.mode), level);
            ASSERT_EQ(currentMatrix(c.matrixQuery), levelMatrix(c.mode, level)) << "after the pop to level " << level;
            ASSERT_EQ(integer(c.depthQuery), std::min(level, threshold));
        }
        expectError(GL_NO_ERROR, "after the deep pushes and pops");
    }
    qv_glMatrixMode(GL_MODELVIEW);
}

// An application's own glPushMatrix on top of saved levels takes the
// driver's free top level; the deep pop that follows it is not owed a saved
// level there, and the saved ones come back after the plain pop.
TEST_F(MatrixStackGLTest, PlainPushesAmongDeepOnesKeepTheirOrder) {
    const int threshold = stack().threshold(GL_MODELVIEW);
    const int deep = threshold + 1;  // pushes from depths T and T + 1 are saved in the library
    for (int level = 1; level <= deep; ++level) {
        qv_glLoadMatrixd(levelMatrix(GL_MODELVIEW, level).data());
        qvGLPushMatrix();
    }
    ASSERT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), threshold);
    ASSERT_EQ(stack().heldLevels(GL_MODELVIEW), 2);

    qv_glLoadMatrixd(levelMatrix(GL_MODELVIEW, 500).data());
    qv_glPushMatrix();  // the application's own, into the driver's top level
    qv_glLoadMatrixd(levelMatrix(GL_MODELVIEW, 501).data());
    qvGLPushMatrix();  // saved, at the driver's full depth
    qv_glLoadMatrixd(levelMatrix(GL_MODELVIEW, 502).data());
    qvGLPopMatrix();
    EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), levelMatrix(GL_MODELVIEW, 501));
    qvGLPopMatrix();  // owes no saved level at this depth: the driver's pop
    EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), levelMatrix(GL_MODELVIEW, 500));
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), threshold);
    EXPECT_EQ(stack().heldLevels(GL_MODELVIEW), 2);

    for (int level = deep; level >= 1; --level) {
        qvGLPopMatrix();
        ASSERT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), levelMatrix(GL_MODELVIEW, level)) << "level " << level;
    }
    expectError(GL_NO_ERROR, "after the mixed pushes and pops");
}

// Levels the home context saved are its own: another context at its own
// driver's full depth pushes and pops plainly, and the home context's levels
// wait for it.
TEST_F(MatrixStackGLTest, AnotherContextLeavesTheHomeContextsLevels) {
    const int threshold = stack().threshold(GL_MODELVIEW);
    for (int level = 1; level <= threshold; ++level) {
        qv_glLoadMatrixd(levelMatrix(GL_MODELVIEW, level).data());
        qvGLPushMatrix();
    }
    ASSERT_EQ(stack().heldLevels(GL_MODELVIEW), 1);

    ASSERT_TRUE(context().makeCurrent());
    qv_glMatrixMode(GL_MODELVIEW);
    for (int level = 1; level < threshold; ++level) qvGLPushMatrix();
    qvGLPushMatrix();  // into its driver's top level
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), threshold + 1);
    for (int level = 1; level <= threshold; ++level) qvGLPopMatrix();
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    expectError(GL_NO_ERROR, "in the other context");
    EXPECT_EQ(stack().heldLevels(GL_MODELVIEW), 1);

    ASSERT_TRUE(homeContext().makeCurrent());
    qv_glLoadIdentity();
    for (int level = threshold; level >= 1; --level) {
        qvGLPopMatrix();
        ASSERT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), levelMatrix(GL_MODELVIEW, level)) << "level " << level;
    }
}

TEST_F(MatrixStackGLTest, TextureModeIsThePlainStack) {
    qv_glMatrixMode(GL_TEXTURE);
    const GLint maximum = integer(GL_MAX_TEXTURE_STACK_DEPTH);
    for (int level = 1; level < maximum; ++level) qvGLPushMatrix();
    EXPECT_EQ(integer(GL_TEXTURE_STACK_DEPTH), maximum) << "every level on the driver's stack, its top one too";
    expectError(GL_NO_ERROR, "filling the texture stack");
    qvGLPushMatrix();
    expectError(GL_STACK_OVERFLOW, "one push past the driver's depth: no library store");

    for (int level = 1; level < maximum; ++level) qvGLPopMatrix();
    EXPECT_EQ(integer(GL_TEXTURE_STACK_DEPTH), 1);
    expectError(GL_NO_ERROR, "emptying the texture stack");
    qvGLPopMatrix();
    expectError(GL_STACK_UNDERFLOW, "one pop past the base");

    EXPECT_EQ(stack().depth(GL_MODELVIEW), 1);
    EXPECT_EQ(stack().depth(GL_PROJECTION), 1);
    qv_glMatrixMode(GL_MODELVIEW);
}

// GL_COLOR needs ARB_imaging, which llvmpipe lacks; a program matrix is
// another mode that is neither of the deep stacks nor the texture stack.
TEST_F(MatrixStackGLTest, OtherModesDoNothing) {
    qv_glMatrixMode(GL_MATRIX0_ARB);
    if (qv_glGetError() != GL_NO_ERROR) GTEST_SKIP() << "no program matrices (GL_MATRIX0_ARB) on this driver";
    const Matrix m = levelMatrix(GL_MODELVIEW, 7);
    qv_glLoadMatrixd(m.data());

    for (int i = 0; i < 3; ++i) qvGLPushMatrix();
    EXPECT_EQ(integer(GL_CURRENT_MATRIX_STACK_DEPTH_ARB), 1) << "no push reached the driver";
    for (int i = 0; i < 5; ++i) qvGLPopMatrix();
    expectError(GL_NO_ERROR, "more pops than pushes: a plain pop would have underflowed");
    EXPECT_EQ(currentMatrix(GL_CURRENT_MATRIX_ARB), m);
    EXPECT_EQ(stack().depth(GL_MODELVIEW), 1);
    EXPECT_EQ(stack().depth(GL_PROJECTION), 1);

    qv_glLoadIdentity();
    qv_glMatrixMode(GL_MODELVIEW);
}

TEST_F(MatrixStackGLTest, AnotherContextGetsThePlainStack) {
    ASSERT_TRUE(context().makeCurrent());
    ASSERT_NE(platform::currentContext(), stack().homeContext());
    for (const DeepCase& c : kDeepCases) {
        SCOPED_TRACE(c.mode == GL_MODELVIEW ? "modelview" : "projection");
        qv_glMatrixMode(c.mode);
        const GLint maximum = integer(c.maxDepthQuery);
        for (int level = 1; level < maximum; ++level) qvGLPushMatrix();
        EXPECT_EQ(integer(c.depthQuery), maximum);
        expectError(GL_NO_ERROR, "filling the driver's stack");
        qvGLPushMatrix();
        expectError(GL_STACK_OVERFLOW, "one push past the driver's depth");
        EXPECT_EQ(stack().heldLevels(c.mode), 0) << "the library kept a level for another context";

        for (int level = 1; level < maximum; ++level) qvGLPopMatrix();
        EXPECT_EQ(integer(c.depthQuery), 1);
        qvGLPopMatrix();
        expectError(GL_STACK_UNDERFLOW, "one pop past the base");
        EXPECT_EQ(stack().depth(c.mode), 1);
    }
    qv_glMatrixMode(GL_MODELVIEW);
}

// Pops at the base raise the driver's underflow but leave the count at the
// base; a count below it would later push the driver's stack past its depth.
TEST_F(MatrixStackGLTest, PopsAtTheBaseKeepTheCountInStep) {
    for (int i = 0; i < 2; ++i) {
        qvGLPopMatrix();
        expectError(GL_STACK_UNDERFLOW, "a pop at the base");
        EXPECT_EQ(stack().depth(GL_MODELVIEW), 1);
    }
    const int levels = stack().threshold(GL_MODELVIEW) + 8;
    for (int level = 1; level <= levels; ++level) {
        qv_glLoadMatrixd(levelMatrix(GL_MODELVIEW, level).data());
        qvGLPushMatrix();
    }
    expectError(GL_NO_ERROR, "pushing past the driver's depth after the underflows");
    for (int level = levels; level >= 1; --level) {
        qvGLPopMatrix();
        ASSERT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), levelMatrix(GL_MODELVIEW, level)) << "level " << level;
    }
    expectError(GL_NO_ERROR, "popping back");
}

TEST_F(MatrixStackGLTest, RunawayPushesStopAtTheLimitWithOneReport) {
    ChannelCapture capture;

    const int threshold = stack().threshold(GL_MODELVIEW);
    const int firstIgnored = threshold + MatrixStack::kMaxSavedLevels;  // the depth of the first ignored push
    const int pushes = firstIgnored + 2;                                 // three ignored
    for (int level = 1; level <= pushes; ++level) {
        qv_glLoadMatrixd(levelMatrix(GL_MODELVIEW, level).data());
        qvGLPushMatrix();
    }
    const Matrix top = levelMatrix(GL_MODELVIEW, pushes + 1);
    qv_glLoadMatrixd(top.data());
    EXPECT_EQ(stack().depth(GL_MODELVIEW), pushes + 1) << "ignored pushes still count, for their pops";
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), threshold);

    for (int level = pushes; level >= 1; --level) {
        qvGLPopMatrix();
        const Matrix expected = level >= firstIgnored ? top : levelMatrix(GL_MODELVIEW, level);
        ASSERT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), expected) << "after the pop to level " << level;
    }
    expectError(GL_NO_ERROR, "after the runaway");
    EXPECT_EQ(capture.messages(), std::vector<std::string>{"qvGLPushMatrix: the modelview stack is full at " +
                                                           std::to_string(firstIgnored) +
                                                           " levels; deeper pushes and their pops are ignored\n"});
}

// Threads that each start with a context of their own, all at once: one first
// call fixes the home context, to one of theirs, and the others wait for it.
// Alone in its process (MatrixStackGLTest.threads) these are the first calls;
// after the tests above, every thread has a context other than the home one.
TEST(MatrixStackThreadsGLTest, ThreadsWithTheirOwnContextsMakeTheirFirstCallsAtOnce) {
    if (defaultContextOptions().glx) GTEST_SKIP() << "the threads make EGL contexts; the EGL process runs this";
    constexpr int kThreads = 4;
    const bool initializedBefore = stack().initialized();
    std::vector<const void*> contexts(kThreads, nullptr);
    std::vector<std::vector<GLint>> depths(kThreads);
    onThreadsWithOwnContexts(kThreads, HeadlessContext::Options{}, [&](int index) {
        contexts[index] = platform::currentContext();
        qv_glMatrixMode(GL_MODELVIEW);
        for (int i = 0; i < 3; ++i) {
            qvGLPushMatrix();
            depths[index].push_back(integer(GL_MODELVIEW_STACK_DEPTH));
        }
        for (int i = 0; i < 3; ++i) qvGLPopMatrix();
        depths[index].push_back(integer(GL_MODELVIEW_STACK_DEPTH));
        depths[index].push_back(static_cast<GLint>(qv_glGetError()));
    });
    ASSERT_TRUE(stack().initialized());
    EXPECT_EQ(stack().heldLevels(GL_MODELVIEW), 0);
    if (!initializedBefore) {
        EXPECT_NE(std::find(contexts.begin(), contexts.end(), stack().homeContext()), contexts.end())
            << "the home context is one of the threads'";
        EXPECT_NE(stack().threshold(GL_MODELVIEW), -1);
    }
    for (int index = 0; index < kThreads; ++index) {
        // Below the driver's depth the deep stack and the plain one agree.
        EXPECT_EQ(depths[index], (std::vector<GLint>{2, 3, 4, 1, GL_NO_ERROR})) << "thread " << index;
    }
}

}  // namespace
}  // namespace qvGL::test

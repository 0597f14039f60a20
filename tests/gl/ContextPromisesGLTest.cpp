// SPDX-License-Identifier: MIT
// What Mesa's contexts promise, read from the context itself: under glvnd a
// slot is filled whether or not the context has the function.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/detail/ContextPromises.h>
#include <qvGL/gl/detail/SlotTable.h>

#include "GLTest.h"

namespace qvGL::test {
namespace {

using detail::ContextPromises;

using ContextPromisesGLTest = GLTest;

std::string promisedBy(const ContextPromises& promises, const char* function) {
    return promises.promisedBy(detail::slotIndex(function));
}

// First in this file, so that its first question is the process's first.
TEST_F(ContextPromisesGLTest, SlotPromisedAsksTheFirstContextAndKeepsNothingWithoutOne) {
    const int windowPos = detail::slotIndex("glWindowPos3f");
    const int windowPosARB = detail::slotIndex("glWindowPos3fARB");
    const int sgix = detail::slotIndex("glTagSampleBufferSGIX");

    HeadlessContext::releaseCurrent();
    EXPECT_FALSE(detail::slotPromised(windowPos)) << "no context promises nothing";
    ASSERT_TRUE(context().makeCurrent());

    EXPECT_TRUE(detail::slotPromised(windowPos)) << "GL 1.4 and later";
    EXPECT_TRUE(detail::slotPromised(windowPosARB)) << "GL_ARB_window_pos";
    EXPECT_FALSE(detail::slotPromised(sgix)) << "a glvnd stub, no part of the context";
    EXPECT_FALSE(detail::slotPromised(-1));
    EXPECT_FALSE(detail::slotPromised(detail::kSlotCount));

    HeadlessContext::releaseCurrent();
    EXPECT_TRUE(detail::slotPromised(windowPos)) << "kept once a context answered";
    ASSERT_TRUE(context().makeCurrent());
}

TEST_F(ContextPromisesGLTest, OfACompatibilityContext) {
    const ContextPromises promises = ContextPromises::ofCurrentContext();
    EXPECT_GE(promises.majorVersion() * 10 + promises.minorVersion(), 30);
    EXPECT_FALSE(promises.coreProfile());
    EXPECT_TRUE(promises.hasExtension("GL_EXT_framebuffer_object"));
    EXPECT_FALSE(promises.hasExtension("GL_EXT_framebuffer"));

    EXPECT_EQ(promisedBy(promises, "glBlendColor"), "OpenGL 1.4");
    EXPECT_EQ(promisedBy(promises, "glGenFramebuffersEXT"), "GL_EXT_framebuffer_object");
    EXPECT_EQ(promisedBy(promises, "glWindowPos2d"), "OpenGL 1.4");
    // Filled through glvnd's stub, yet no part of this context.
    const int sgix = detail::slotIndex("glTagSampleBufferSGIX");
    EXPECT_EQ(promises.promisedBy(sgix), "");
    if (detail::slotSource(sgix) == detail::LookupSource::ExportTable) {
        EXPECT_TRUE(detail::slotFilled(sgix));
    }
}

TEST_F(ContextPromisesGLTest, ACoreContextListsItsExtensionsOneByOne) {
    HeadlessContext::Options options = contextOptions();
    options.coreProfile = true;
    HeadlessContext core(options);
    ASSERT_TRUE(core.valid()) << core.error();
    initializeExtensions();
    const ContextPromises promises = ContextPromises::ofCurrentContext();
    EXPECT_TRUE(promises.coreProfile());
    EXPECT_GT(promises.extensions().size(), 10u);
    EXPECT_TRUE(std::is_sorted(promises.extensions().begin(), promises.extensions().end()));
    EXPECT_EQ(promisedBy(promises, "glWindowPos2d"), "") << "removed from the core profile";
    EXPECT_EQ(promisedBy(promises, "glTexImage2DMultisample"), "OpenGL 3.2");
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(context().makeCurrent());
}

TEST_F(ContextPromisesGLTest, NoContextPromisesNothing) {
    HeadlessContext::releaseCurrent();
    const ContextPromises promises = ContextPromises::ofCurrentContext();
    EXPECT_EQ(promises.majorVersion(), 0);
    EXPECT_TRUE(promises.extensions().empty());
    EXPECT_EQ(promisedBy(promises, "glBlendColor"), "");
    ASSERT_TRUE(context().makeCurrent());
}

// Threads with their own contexts asking their first promise questions at
// once: one reads the promises, the others wait for it, and all see the same
// answers. Run alone too, where these are the process's first questions;
// under ThreadSanitizer it shows the answers are published without a race.
TEST(ContextPromisesThreadsGLTest, ThreadsAskTheirFirstQuestionsAtOnce) {
    if (defaultContextOptions().glx) GTEST_SKIP() << "the threads make EGL contexts";
    const int windowPos = detail::slotIndex("glWindowPos3f");
    const int sgix = detail::slotIndex("glTagSampleBufferSGIX");
    constexpr int kThreads = 4;
    std::vector<int> promised(kThreads, -1);
    onThreadsWithOwnContexts(kThreads, HeadlessContext::Options{}, [&](int index) {
        initializeExtensions();
        promised[index] = int(detail::slotPromised(windowPos)) + 2 * int(detail::slotPromised(sgix));
        if (qv_glGetError() != GL_NO_ERROR) ADD_FAILURE() << "thread " << index << " was left a GL error";
    });
    for (int index = 0; index < kThreads; ++index) EXPECT_EQ(promised[index], 1) << "thread " << index;
}

}  // namespace
}  // namespace qvGL::test

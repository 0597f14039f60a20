// SPDX-License-Identifier: MIT
// The entry points on a real Mesa context, through EGL and through GLX.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <vector>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

#include "GLTest.h"

namespace qvGL::test {
namespace {

class EntryPointsGLTest : public GLTest {
protected:
    bool initializeEntryPoints() const override { return false; }
};

// GL 1.1 goes straight to the driver, so it works before initialisation and
// hands back the driver's own pointers.
TEST_F(EntryPointsGLTest, DirectEntryPointsWorkWithoutInitialisation) {
    const GLubyte* before = qv_glGetString(GL_VERSION);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before, glGetString(GL_VERSION));

    qv_glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    auto pixel = readPixels(3, 5, 1, 1);
    EXPECT_EQ(pixel, (std::vector<unsigned char>{0, 255, 0, 255}));

    qvGL::initializeExtensions();
    EXPECT_EQ(qv_glGetString(GL_VERSION), before);
    EXPECT_EQ(qv_glGetString(GL_VERSION), glGetString(GL_VERSION));
}

TEST_F(EntryPointsGLTest, SlotEntryPointReachesTheDriverAfterInitialisation) {
    qvGL::initializeExtensions();
    EXPECT_TRUE(qvGL::isInitialized());
    qv_glActiveTexture(GL_TEXTURE1);
    GLint unit = 0;
    qv_glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);
    qv_glActiveTexture(GL_TEXTURE0);
}

// Threads that each start with a context of their own, all at once: calls
// before initialisation (the empty-slot reports), initialisation itself, and
// the slot and glFSInfo calls after it may all overlap. Under ThreadSanitizer
// (scripts/test --tsan) this shows that the process-wide slot table, lookup
// sources, flags and glFSInfo address are shared without races. It also runs
// in a process of its own, where these are the process's first uses.
TEST(EntryPointsThreadsGLTest, ThreadsWithTheirOwnContextsInitialiseAndCallAtOnce) {
    if (defaultContextOptions().glx) GTEST_SKIP() << "the threads make EGL contexts; the EGL process runs this";
    constexpr int kThreads = 4;
    std::vector<GLint> units(kThreads, 0);
    std::atomic<int> initialized{0};
    onThreadsWithOwnContexts(kThreads, HeadlessContext::Options{}, [&](int index) {
        if (!qvGL::isInitialized()) qv_glActiveTexture(GL_TEXTURE2);  // empty before anyone initialised: reported once
        qvGL::initializeExtensions();
        initialized += qvGL::isInitialized() ? 1 : 0;
        glFSInfo(0);  // Mesa has none: the fallback, reported once
        for (int i = 0; i < 100; ++i) {
            qv_glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>((index + i) % 4));
            qvGL::initializeExtensions();
        }
        qv_glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(index % 4));
        qv_glGetIntegerv(GL_ACTIVE_TEXTURE, &units[index]);
        qv_glActiveTexture(GL_TEXTURE0);
    });
    EXPECT_EQ(initialized.load(), kThreads);
    for (int index = 0; index < kThreads; ++index)
        EXPECT_EQ(units[index], static_cast<GLint>(GL_TEXTURE0 + index % 4)) << "each thread's own context";
}

}  // namespace
}  // namespace qvGL::test

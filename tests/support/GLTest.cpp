// SPDX-License-Identifier: MIT
#include "GLTest.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL::test {

// Unset or any other value leaves both flags false, which selects EGL; "glx" sets glx alone and
// "glxwindow" sets both. The null test comes first because strcmp cannot take the null that getenv
// returns for an unset variable.
HeadlessContext::Options defaultContextOptions() {
    HeadlessContext::Options options;
    const char* kind = std::getenv("QVGL_TEST_CONTEXT");
    options.window = kind && std::strcmp(kind, "glxwindow") == 0;
    options.glx = options.window || (kind && std::strcmp(kind, "glx") == 0);
    return options;
}

void GLTest::SetUp() {
    context_ = std::make_unique<HeadlessContext>(contextOptions());
    // GTEST_SKIP returns from SetUp, so the entry points are not initialised without a current
    // context.
    if (!context_->valid()) GTEST_SKIP() << "no headless GL context: " << context_->error();
    if (initializeEntryPoints()) qvGL::initializeExtensions();
}

void GLTest::TearDown() {
    // A skipped test gets here too, with an invalid context. The error is read before the reset
    // because glGetError needs the context still current.
    if (context_ && context_->valid()) {
        EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left a GL error";
    }
    context_.reset();
}

std::vector<unsigned char> readPixels(int x, int y, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // Alignment 1 leaves no padding between rows, so the buffer size is exact. At alignment 8, a
    // row of 3 pixels would take 16 bytes instead of 12.
    qv_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    qv_glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLint integer(GLenum pname) {
    GLint value = -1;
    qv_glGetIntegerv(pname, &value);
    return value;
}

void onThreadsWithOwnContexts(int count, const HeadlessContext::Options& options, const std::function<void(int index)>& body) {
    std::mutex creating;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int index = 0; index < count; ++index) {
        threads.emplace_back([&, index] {
            std::unique_ptr<HeadlessContext> context;
            {
                std::lock_guard<std::mutex> lock(creating);
                context = std::make_unique<HeadlessContext>(options);
            }
            if (!context->valid()) ADD_FAILURE() << "thread " << index << ": " << context->error();
            // Counted even when the context failed, or the caller would wait for this thread for
            // ever.
            ++ready;
            while (!go.load()) std::this_thread::yield();
            if (context->valid()) body(index);
            // Contexts are also destroyed one at a time. The explicit reset matters: the lock is
            // declared after the context, so at scope end it would be released first.
            std::lock_guard<std::mutex> lock(creating);
            context.reset();
        });
    }
    while (ready.load() < count) std::this_thread::yield();
    go = true;
    for (std::thread& thread : threads) thread.join();
}

}  // namespace qvGL::test

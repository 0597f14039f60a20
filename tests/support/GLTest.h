// SPDX-License-Identifier: MIT
#pragma once
// The fixture for every test of real GL behaviour: owns a headless Mesa
// context, initialises the entry points, and fails a test that leaves a GL
// error; and the read-backs those tests share.

#include <gtest/gtest.h>

#include <qvGL/gl/entry_points.h>

#include <functional>
#include <memory>
#include <vector>

#include <qvGL/headless/HeadlessContext.h>

namespace qvGL::test {

HeadlessContext::Options defaultContextOptions();
// The default options for a 3.2 core profile, which has no fixed-function state.
inline HeadlessContext::Options coreProfileContextOptions() {
    HeadlessContext::Options options = defaultContextOptions();
    options.majorVersion = 3;
    options.minorVersion = 2;
    options.coreProfile = true;
    return options;
}

class GLTest : public ::testing::Test {
protected:
    // Override to ask for another size or a depth buffer. GLX instead of EGL
    // when QVGL_TEST_CONTEXT=glx (the tests run that way under Xvfb too), on
    // a double-buffered GLX window when QVGL_TEST_CONTEXT=glxwindow.
    virtual HeadlessContext::Options contextOptions() const { return defaultContextOptions(); }
    // Override to return false where a test must run before initialisation.
    virtual bool initializeEntryPoints() const { return true; }

    void SetUp() override;
    void TearDown() override;

    HeadlessContext& context() { return *context_; }

private:
    std::unique_ptr<HeadlessContext> context_;
};

// Reads back the colour buffer currently bound for reading, RGBA8, bottom row first.
std::vector<unsigned char> readPixels(int x, int y, int width, int height);

// One integer of GL state; -1 when GL writes nothing, as for a pname it refuses.
GLint integer(GLenum pname);

// Runs body(index) on `count` threads, each with a context of its own current
// (made one after another), released all at once so that their first calls
// into the library race; returns when every thread is done. Fails the test if
// a context cannot be made.
void onThreadsWithOwnContexts(int count, const HeadlessContext::Options& options, const std::function<void(int index)>& body);

}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// The platform layer against the real bindings: the current-context stand-in
// and the window-system lookup follow whichever binding (EGL or GLX) is current.

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <qvGL/gl/detail/platform.h>
#include "GLTest.h"
#include "GlxAtRunTime.h"

namespace qvGL::test {
namespace {

// Each answer of the platform layer is compared with the one got straight from EGL or GLX, or from
// the linker for an exported function. glx() picks which binding to ask, from the options of the
// fixture's context. Tests that make another context current, or none, make the fixture's current
// again before they end.
class PlatformGLTest : public GLTest {
protected:
    bool glx() const { return contextOptions().glx; }
};

TEST_F(PlatformGLTest, CurrentContextIsTheBindingsOwn) {
    const void* expected = glx() ? glxCurrentContext() : eglGetCurrentContext();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(platform::currentContext(), expected);

    // No makeCurrent() follows: the test counts on construction leaving the new context current.
    HeadlessContext other(contextOptions());
    ASSERT_TRUE(other.valid()) << other.error();
    EXPECT_NE(platform::currentContext(), expected) << "a second context must compare unequal";
    ASSERT_TRUE(context().makeCurrent());
    EXPECT_EQ(platform::currentContext(), expected);
}

TEST_F(PlatformGLTest, WindowSystemLookupUsesTheCurrentBinding) {
    void* expected = glx() ? glxProcAddress("glActiveTexture")
                           : reinterpret_cast<void*>(eglGetProcAddress("glActiveTexture"));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(platform::contextProcAddress("glActiveTexture"), expected);
}

TEST_F(PlatformGLTest, ExportTableIsTheSystemLibrary) {
    platform::LibraryHandle library = platform::loadSystemGL();
    ASSERT_NE(library, nullptr);
    // &glClear is the address the linker bound for this program, so equality shows that the handle
    // leads to the same library and not to a second copy.
    EXPECT_EQ(platform::libraryProcAddress(library, "glClear"), reinterpret_cast<void*>(&glClear));
    EXPECT_EQ(platform::libraryProcAddress(library, "glNoSuchFunctionQV"), nullptr);
}

TEST_F(PlatformGLTest, NothingIsCurrentAfterRelease) {
    HeadlessContext::releaseCurrent();
    EXPECT_EQ(platform::currentContext(), nullptr);
    EXPECT_EQ(platform::contextProcAddress("glActiveTexture"), nullptr);
    ASSERT_TRUE(context().makeCurrent());
}

}  // namespace
}  // namespace qvGL::test

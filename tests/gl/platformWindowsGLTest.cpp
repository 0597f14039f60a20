// SPDX-License-Identifier: MIT
// The Windows platform layer against the system opengl32.dll and WGL: the
// current-context stand-in, the context lookup and the export table.

#include <gtest/gtest.h>

#include <windows.h>

#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/detail/platformResidency.h>
#include <qvGL/headless/HeadlessContext.h>

namespace qvGL::test {
namespace {

// Windows is asked the same question as the platform layer and the two pointers are compared: WGL
// for contexts and extension functions, GetProcAddress for exports. Each test gets its own context
// from the fixture and relies on construction having made it current, since SetUp only checks that
// it is valid. Tests that change what is current put it back before they end.
void* opengl32(const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("opengl32.dll"), name));
}

class PlatformWindowsGLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(context_.valid()) << context_.error(); }
    HeadlessContext context_;
};

TEST_F(PlatformWindowsGLTest, CurrentContextIsWglsOwn) {
    const HGLRC own = wglGetCurrentContext();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(platform::currentContext(), own);
    const platform::CurrentContext current = platform::currentContextAndBinding();
    EXPECT_EQ(current.context, own);
    EXPECT_EQ(current.binding, platform::Binding::WGL);
    EXPECT_TRUE(platform::isCurrentContext(own, platform::Binding::WGL));

    HeadlessContext other;
    ASSERT_TRUE(other.valid()) << other.error();
    EXPECT_EQ(platform::currentContext(), wglGetCurrentContext());
    EXPECT_NE(platform::currentContext(), own) << "a second context must compare unequal";
    // own still exists but is no longer current: with the same binding on both sides, the context
    // alone must decide.
    EXPECT_FALSE(platform::isCurrentContext(own, platform::Binding::WGL));
    ASSERT_TRUE(context_.makeCurrent());
    EXPECT_EQ(platform::currentContext(), own);
}

TEST_F(PlatformWindowsGLTest, ContextLookupIsWglGetProcAddress) {
    // glActiveTexture came after OpenGL 1.1, so opengl32.dll does not export it, and
    // wglGetProcAddress finds it only while a context is current.
    void* expected = reinterpret_cast<void*>(wglGetProcAddress("glActiveTexture"));
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(platform::contextProcAddress("glActiveTexture"), expected);
    EXPECT_EQ(platform::contextProcAddress("glNoSuchFunctionQV"), nullptr);
}

TEST_F(PlatformWindowsGLTest, ExportTableIsOpengl32) {
    platform::LibraryHandle library = platform::loadSystemGL();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library, static_cast<void*>(GetModuleHandleA("opengl32.dll")));
    // Stops here on null, so that the comparison below cannot pass with null on both sides.
    ASSERT_NE(opengl32("glClear"), nullptr);
    EXPECT_EQ(platform::libraryProcAddress(library, "glClear"), opengl32("glClear"));
    EXPECT_EQ(platform::libraryProcAddress(library, "glNoSuchFunctionQV"), nullptr);
    EXPECT_EQ(platform::libraryProcAddress(nullptr, "glClear"), nullptr);

    const platform::LibraryExports exports(library);
    EXPECT_FALSE(exports.searchesHashTable());
    // Starts at the value not expected, so that Loader afterwards proves find() wrote it.
    platform::LibraryExports::Answer answer = platform::LibraryExports::Answer::HashTable;
    EXPECT_EQ(exports.find("glClear", platform::symbolHash("glClear"), &answer), opengl32("glClear"));
    EXPECT_EQ(answer, platform::LibraryExports::Answer::Loader);
    EXPECT_EQ(exports.find("glNoSuchFunctionQV", platform::symbolHash("glNoSuchFunctionQV")), nullptr);
}

TEST_F(PlatformWindowsGLTest, NothingIsCurrentAfterRelease) {
    HeadlessContext::releaseCurrent();
    EXPECT_EQ(platform::currentContext(), nullptr);
    EXPECT_EQ(platform::currentContextAndBinding().binding, platform::Binding::NoContext);
    EXPECT_EQ(platform::contextProcAddress("glActiveTexture"), nullptr);
    // Null matches null: an owner that had no context counts as at home while none is current.
    EXPECT_TRUE(platform::isCurrentContext(nullptr, platform::Binding::NoContext));
    ASSERT_TRUE(context_.makeCurrent());
}

TEST_F(PlatformWindowsGLTest, ResidencyHoldsTheModuleOfTheCode) {
    // Linked statically here, so the code is the program's own module.
    platform::ResidencyHandle held = platform::holdLibraryResident();
    // GetModuleHandleA(nullptr) is the module of the running executable.
    EXPECT_EQ(held, static_cast<void*>(GetModuleHandleA(nullptr)));
    platform::releaseLibraryResidency(held);
    // A release with nothing held must be accepted too.
    platform::releaseLibraryResidency(nullptr);
}

}  // namespace
}  // namespace qvGL::test

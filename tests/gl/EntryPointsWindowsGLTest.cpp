// SPDX-License-Identifier: MIT
// The entry points as a Windows application has them: through qvGL.dll's
// import library, on a WGL context. OpenGL 1.1 jumps through opengl32.dll's
// imports, the rest through the slots that initializeExtensions() fills.

#include <gtest/gtest.h>

#include <windows.h>

#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/headless/HeadlessContext.h>

#include <cstdlib>

namespace qvGL::test {
namespace {

// The four names mix OpenGL 1.1 functions with later ones, so both ways of forwarding are checked
// for their exports.
TEST(EntryPointsWindowsGLTest, ExportedUnderTheirOwnNames) {
    // GetModuleHandleA finds only a module that is already loaded and does not load one, so a null
    // result means the import library did not bring the DLL in.
    HMODULE library = GetModuleHandleA("qvGL.dll");
    ASSERT_NE(library, nullptr) << "the program should have loaded qvGL.dll by its import library";
    for (const char* name : {"qv_glClear", "qv_glReadPixels", "qv_glGenFramebuffers", "qv_glActiveTexture"}) {
        EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
    }
    EXPECT_EQ(GetProcAddress(library, "glClear"), nullptr) << "only the qv_ names are exported";
}

// The context comes first because initialisation looks functions up through the current one.
// Drawing into a framebuffer object then needs several filled slots to work together.
TEST(EntryPointsWindowsGLTest, InitializedSlotsDrawIntoAFramebuffer) {
    HeadlessContext context;
    ASSERT_TRUE(context.valid()) << context.error();
    initializeExtensions();
    EXPECT_TRUE(isInitialized());

    GLuint framebuffer = 0, colour = 0;
    qv_glGenFramebuffers(1, &framebuffer);
    qv_glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    qv_glGenRenderbuffers(1, &colour);
    qv_glBindRenderbuffer(GL_RENDERBUFFER, colour);
    qv_glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 5, 3);
    qv_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    ASSERT_EQ(qv_glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    qv_glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // The renderbuffer is 5 by 3, so (4, 2) is its last pixel, the corner farthest from the
    // origin.
    qv_glReadPixels(4, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // Each value is the clear colour times 255: 63.75, 127.5, 191.25 and 255. The half may round
    // either way, hence the tolerance of 1.
    const int expected[4] = {64, 128, 191, 255};
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_LE(std::abs(pixel[channel] - expected[channel]), 1) << "channel " << channel;
    }

    qv_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    qv_glDeleteRenderbuffers(1, &colour);
    qv_glDeleteFramebuffers(1, &framebuffer);
    // GL keeps an error until it is read, so this one query at the end covers the calls before it
    // too.
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace qvGL::test

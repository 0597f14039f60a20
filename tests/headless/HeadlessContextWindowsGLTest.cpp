// SPDX-License-Identifier: MIT
// The headless context on Windows: a WGL context on a hidden window of the
// system opengl32.dll, drawn into and read back.

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <qvGL/headless/HeadlessContext.h>

#include <cstdlib>
#include <string>

namespace qvGL::test {
namespace {

using Options = HeadlessContext::Options;

// Clears to a colour and reads one pixel back from the far corner.
void expectClearReadsBack(const Options& options) {
    // These values do not fall on whole bytes: 0.25 is 63.75, 0.5 is 127.5 and 0.75 is 191.25 on a
    // scale of 255. The expected bytes are the rounded values.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // The far corner can be read only if the drawable really has the requested size.
    glReadPixels(options.width - 1, options.height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const int expected[4] = {64, 128, 191, 255};
    for (int channel = 0; channel < 4; ++channel) {
        // One step of tolerance allows for rounding, as 127.5 may be stored as 127 or 128. The
        // bytes are promoted to int, so a negative difference is handled too.
        EXPECT_LE(std::abs(pixel[channel] - expected[channel]), 1) << "channel " << channel;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Starts from -1, so a query that GL rejects fails a lower bound of 0 or more instead of looking
// like a real zero.
GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

TEST(HeadlessContextWindowsGLTest, DefaultContextDrawsAndReadsBack) {
    HeadlessContext context;
    ASSERT_TRUE(context.valid()) << context.error();
    EXPECT_TRUE(context.isCurrent());
    EXPECT_TRUE(context.error().empty());
    EXPECT_EQ(context.description(), "WGL hidden window 64x64");
    expectClearReadsBack(context.options());
}

// Each case differs from the default options in one respect, and is measured against the options
// the context itself reports.
TEST(HeadlessContextWindowsGLTest, BuffersVersionsAndSizesAreWhatWasAsked) {
    struct Case {
        const char* name;
        Options options;
    };
    Options depthStencil;
    depthStencil.depthStencil = true;
    Options multisampled;
    multisampled.samples = 4;
    Options odd;
    odd.width = 5;
    odd.height = 3;
    Options core;
    core.majorVersion = 3;
    core.minorVersion = 2;
    core.coreProfile = true;
    Options compatibility;
    compatibility.majorVersion = 3;
    compatibility.minorVersion = 0;
    const Case cases[] = {{"depth and stencil", depthStencil}, {"4 samples", multisampled}, {"5x3", odd},
                          {"3.2 core", core}, {"3.0 compatibility", compatibility}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessContext context(c.options);
        ASSERT_TRUE(context.valid()) << context.error();
        const Options& asked = context.options();
        GLint viewport[4] = {};
        // The viewport has not been set by hand, so it still holds the size of the drawable the
        // context was first made current on.
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], asked.width);
        EXPECT_EQ(viewport[3], asked.height);
        if (asked.coreProfile) {
            EXPECT_TRUE(integer(GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT);
        } else {
            // GL_DEPTH_BITS and the like are gone from the core profile.
            EXPECT_GE(integer(GL_DEPTH_BITS), asked.depthBits);
            EXPECT_GE(integer(GL_STENCIL_BITS), asked.stencilBits);
            EXPECT_GE(integer(GL_SAMPLES), asked.samples);
            // The lower bound above would also accept unrequested multisampling, so a request for
            // none is checked exactly.
            if (asked.samples == 0) {
                EXPECT_EQ(integer(GL_SAMPLE_BUFFERS), 0);
            }
        }
        // GL_MAJOR_VERSION is known from OpenGL 3.0 on, so it is queried only where a version was
        // asked for; both such cases ask for 3.0 or later.
        if (asked.majorVersion > 0) {
            const GLint major = integer(GL_MAJOR_VERSION), minor = integer(GL_MINOR_VERSION);
            // The minor version counts only when the majors are equal: 4.0 satisfies a request for
            // 3.2 although 0 is less than 2.
            EXPECT_TRUE(major > asked.majorVersion || (major == asked.majorVersion && minor >= asked.minorVersion))
                << major << "." << minor;
        }
        if (asked.samples == 0) expectClearReadsBack(asked);
    }
}

// One good context stays current throughout, and each refused construction must leave it so.
TEST(HeadlessContextWindowsGLTest, RefusalsSayWhyAndLeaveTheCurrentContext) {
    HeadlessContext current;
    ASSERT_TRUE(current.valid()) << current.error();
    // One refused request with the error text it must produce.
    struct Case {
        const char* name;
        Options options;
        std::string error;  // the whole text, or its start where the rest is the system's
        bool whole;
    };
    Options empty;
    empty.width = 0;
    Options glx;
    glx.glx = true;
    Options window;
    window.window = true;
    Options oldCore;
    oldCore.majorVersion = 2;
    oldCore.minorVersion = 1;
    oldCore.coreProfile = true;
    // Only the major version is set, so the request reads as 99.0 in the error checked at the end.
    Options future;
    future.majorVersion = 99;
    Options wide;
    wide.width = 100000;
    wide.height = 4;
    const Case cases[] = {
        {"no size", empty, "options: the size 0x64 is not positive", true},
        {"GLX", glx, "options: GLX is not available on Windows (leave glx and window unset: the context is WGL)", true},
        {"a window", window, "options: GLX is not available on Windows (leave glx and window unset: the context is WGL)",
         true},
        {"core before 3.2", oldCore, "options: the core profile starts at OpenGL 3.2", true},
        {"a version no driver has", future, "wglCreateContextAttribsARB: ", false},
        {"wider than any viewport", wide, "GL_MAX_VIEWPORT_DIMS: the size 100000x4 is beyond what the context can draw", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Construction does not throw for a refused request; the object exists and carries its
        // error.
        HeadlessContext refused(c.options);
        EXPECT_FALSE(refused.valid());
        EXPECT_FALSE(refused.isCurrent());
        // Texts that the library writes itself are compared in full. Where the system adds its own
        // words, only the start is fixed.
        if (c.whole) {
            EXPECT_EQ(refused.error(), c.error);
        } else {
            EXPECT_EQ(refused.error().rfind(c.error, 0), 0u) << refused.error();
        }
        EXPECT_FALSE(refused.makeCurrent());
        // A failed makeCurrent() must not overwrite the reason for the refusal with a later, less
        // useful one.
        EXPECT_EQ(refused.error().rfind(c.error, 0), 0u) << "makeCurrent keeps the cause: " << refused.error();
        // The description comes from the size asked for, even when no window of that size was
        // made: the first case gives 0x64.
        EXPECT_EQ(refused.description(), "WGL hidden window " + std::to_string(c.options.width) + "x" +
                                             std::to_string(c.options.height));
        EXPECT_TRUE(current.isCurrent()) << "a refused context must leave the current one current";
    }
    // Makes the refused 99.0 context again to look for the library's hint, which may stand after
    // system text and so is searched for anywhere.
    HeadlessContext future99(future);
    EXPECT_NE(future99.error().find("(the driver offers no OpenGL 99.0 compatibility-profile context)"),
              std::string::npos)
        << future99.error();
}

// The context made last is current, so the first has to be asked for explicitly before it can
// draw.
TEST(HeadlessContextWindowsGLTest, TwoContextsTakeTurnsAndReleaseLeavesNone) {
    HeadlessContext first;
    ASSERT_TRUE(first.valid()) << first.error();
    HeadlessContext second;
    ASSERT_TRUE(second.valid()) << second.error();
    EXPECT_TRUE(second.isCurrent());
    EXPECT_FALSE(first.isCurrent());
    ASSERT_TRUE(first.makeCurrent()) << first.error();
    EXPECT_TRUE(first.isCurrent());
    EXPECT_FALSE(second.isCurrent());
    expectClearReadsBack(first.options());
    HeadlessContext::releaseCurrent();
    // Asks the system itself, so the release does not rest on what the library reports.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(first.isCurrent());
    // A release detaches the thread but destroys nothing, so a context can be made current
    // afterwards and draw.
    ASSERT_TRUE(second.makeCurrent()) << second.error();
    expectClearReadsBack(second.options());
}

}  // namespace
}  // namespace qvGL::test

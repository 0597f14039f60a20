// SPDX-License-Identifier: MIT
// The public headless context on Mesa: the buffers and version it was asked
// for, drawing and reading back, switching and releasing, and failures that
// say which step failed instead of crashing. Runs on EGL, and once more under
// Xvfb with QVGL_TEST_CONTEXT=glx for the GLX pbuffer and window.

#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <qvGL/gl/entry_points.h>
#include <qvGL/headless/HeadlessContext.h>

#include "GLTest.h"
#include "GlxAtRunTime.h"

namespace qvGL::test {
namespace {

using Options = qvGL::HeadlessContext::Options;

// Builds headless contexts from option structs and judges them by GL queries, by pixels read back
// and by the start of their error text. Tables drive much of it: a row changes a copy of the
// default options, and the loop constructs a context from it. The thread's current context is the
// state that everything shares. A successful construction or makeCurrent() redirects the qv_gl
// calls and read-backs that follow, so the order of those steps decides which context a check
// looks at. The same tests serve both bindings, with onGLX() choosing the expected step names and
// the cases to leave out.
bool onGLX() { return defaultContextOptions().glx; }

// Asks GLX first and EGL second, so a null result means that neither binding has a context on this
// thread. The handle serves for identity comparison only.
const void* currentOfEitherBinding() {
    if (const void* glx = glxCurrentContext()) return glx;
    return eglGetCurrentContext();
}

// glGetError returns and clears a flag of the current context, so this has to run before a switch
// to another context. The cast gives both sides of the comparison the same type.
void expectNoGLError() { EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

// Clears to a colour and reads the pixel back from the buffer drawn into.
std::vector<unsigned char> clearAndRead(float red, float green, float blue) {
    qv_glClearColor(red, green, blue, 1.0f);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    // Completes the clear before returning, which also suits callers that ignore the result and
    // read the pixel again after a switch.
    qv_glFinish();
    return readPixels(0, 0, 1, 1);
}

// One request for buffers. Zero bits or samples ask for none.
struct BufferCase {
    const char* label;
    bool window;  // GLX only
    int width;
    int height;
    int depthBits;
    int stencilBits;
    int samples;
    // Stands for 24 depth and 8 stencil bits while depthBits and stencilBits stay 0.
    bool depthStencil;
};

TEST(HeadlessContextGLTest, GivesTheSizeAndBuffersAskedFor) {
    const BufferCase cases[] = {
        {"default", false, 64, 64, 0, 0, 0, false},
        {"odd size, depth only", false, 37, 5, 16, 0, 0, false},
        {"depth and stencil shorthand", false, 16, 16, 0, 0, 0, true},
        {"four samples", false, 16, 16, 24, 8, 4, false},
        {"window", true, 40, 30, 24, 0, 0, false},
        {"window, four samples", true, 16, 16, 0, 0, 4, false},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Without GLX a window is refused as a bad option, which the failure test below covers.
        if (c.window && !onGLX()) continue;
        Options options = defaultContextOptions();
        options.window = c.window;
        options.width = c.width;
        options.height = c.height;
        options.depthBits = c.depthBits;
        options.stencilBits = c.stencilBits;
        options.samples = c.samples;
        options.depthStencil = c.depthStencil;
        HeadlessContext context(options);
        // The assertion leaves the test here on failure, because the queries below need a current
        // context.
        ASSERT_TRUE(context.valid()) << context.error();
        EXPECT_TRUE(context.error().empty());
        EXPECT_TRUE(context.isCurrent());

        // GL sets the viewport to the drawable's size when a context first becomes current.
        // Nothing has called glViewport yet, so this reveals the size of the real drawable.
        GLint viewport[4] = {};
        qv_glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.height);
        // The shorthand row has depthBits 0 but must yield at least 24 and 8; the "odd size" row
        // yields at least 16 and 0.
        const int depth = c.depthStencil ? 24 : c.depthBits;
        const int stencil = c.depthStencil ? 8 : c.stencilBits;
        EXPECT_GE(integer(GL_DEPTH_BITS), depth);
        EXPECT_GE(integer(GL_STENCIL_BITS), stencil);
        // A lower bound of 0 would pass with whatever depth came back, so a request for no depth
        // is checked exactly.
        if (depth == 0) {
            EXPECT_EQ(integer(GL_DEPTH_BITS), 0);
        }
        // This is a yes or no value: four samples give one sample buffer, and the count itself is
        // in GL_SAMPLES.
        EXPECT_EQ(integer(GL_SAMPLE_BUFFERS), c.samples ? 1 : 0);
        EXPECT_GE(integer(GL_SAMPLES), c.samples);
        // Eight bits a channel, so that read-backs compare exactly.
        EXPECT_EQ(integer(GL_RED_BITS), 8);
        EXPECT_EQ(integer(GL_ALPHA_BITS), 8);

        // The colour uses just 0.0 and 1.0, which become 0 and 255 without rounding, so the
        // comparison needs no tolerance.
        if (c.samples == 0) {
            const std::vector<unsigned char> pixel = clearAndRead(1.0f, 0.0f, 1.0f);
            EXPECT_EQ(pixel, (std::vector<unsigned char>{255, 0, 255, 255}));
        }
        expectNoGLError();
    }
}

// One version request. Major and minor both 0 mean that no version is named.
struct VersionCase {
    const char* label;
    int major;
    int minor;
    bool core;
};

// A driver may answer with a newer version that is compatible, so the version is a lower bound
// while the profile has to match.
TEST(HeadlessContextGLTest, AVersionOverrideGivesAtLeastThatVersionAndProfile) {
    const VersionCase cases[] = {
        {"2.1 compatibility", 2, 1, false},
        {"3.0 compatibility", 3, 0, false},
        {"3.2 core", 3, 2, true},
        {"core with no version: 3.2", 0, 0, true},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.label);
        Options options = defaultContextOptions();
        options.majorVersion = c.major;
        options.minorVersion = c.minor;
        options.coreProfile = c.core;
        HeadlessContext context(options);
        ASSERT_TRUE(context.valid()) << context.error();
        // GL_MAJOR_VERSION dates from OpenGL 3.0. A context older than that leaves these zeros in
        // place, and the comparison below then fails.
        GLint major = 0, minor = 0;
        qv_glGetIntegerv(GL_MAJOR_VERSION, &major);
        qv_glGetIntegerv(GL_MINOR_VERSION, &minor);
        // Packs a version into one number: 3.2 becomes 32, and a driver's 4.5 becomes 45 and
        // passes. The row without a version expects 32, where the core profile begins.
        const int wanted = c.major ? c.major * 10 + c.minor : 32;
        EXPECT_GE(major * 10 + minor, wanted);
        const GLint profile = integer(GL_CONTEXT_PROFILE_MASK);
        // Works in both directions: a compatibility request that gets a core context fails as
        // well.
        EXPECT_EQ((profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0, c.core) << "profile mask " << profile;
        expectNoGLError();
    }
}

struct FailureCase {
    const char* label;
    Options options;
    const char* step;      // the error begins with it
    const char* naming;    // and names this
};

// Starts from the process's default options, so a row keeps the binding under test unless it
// changes it. The parameter is a plain function pointer, so the lambdas cannot capture anything.
Options with(void (*change)(Options&)) {
    Options options = defaultContextOptions();
    change(options);
    return options;
}

// Keeps one good context current while the rows fail one after another, and checks after each that
// the thread still has it.
TEST(HeadlessContextGLTest, FailuresSayWhichStepAndLeaveTheCurrentContextAlone) {
    const bool glx = onGLX();
    // Rows that expect "options: " fail the same way on both bindings; the others name the call or
    // limit that differs between GLX and EGL. The naming text comes from the values asked for:
    // width 0 with the default height gives "0x64", and minor 5 alone gives "0.5".
    const FailureCase cases[] = {
        {"version the driver lacks", with([](Options& o) { o.majorVersion = 9; o.minorVersion = 9; }),
         glx ? "glXCreateContextAttribsARB: " : "eglCreateContext: ", "OpenGL 9.9 compatibility-profile"},
        {"core profile before 3.2", with([](Options& o) { o.majorVersion = 3; o.minorVersion = 1; o.coreProfile = true; }),
         "options: ", "3.2"},
        {"minor version alone", with([](Options& o) { o.minorVersion = 5; }), "options: ", "0.5"},
        {"negative version", with([](Options& o) { o.majorVersion = -1; }), "options: ", "-1.0"},
        {"empty size", with([](Options& o) { o.width = 0; }), "options: ", "0x64"},
        {"negative samples", with([](Options& o) { o.samples = -4; }), "options: ", "negative"},
        {"window without GLX", with([](Options& o) { o.glx = false; o.window = true; }), "options: ", "GLX"},
        {"more samples than any config", with([](Options& o) { o.samples = 64; }),
         glx ? "glXChooseFBConfig: " : "eglChooseConfig: ", "64 samples"},
        // Without X the missing library is named before any display is tried.
        {"no X server on the display", with([](Options& o) { o.glx = true; o.display = ":4242"; }),
         withoutX() ? "GLX is absent: " : "XOpenDisplay: ", withoutX() ? "libX11.so.6" : ":4242"},
        // Drivers accept such pbuffers (the X server does not) and then draw nothing into them.
        {"65536 a side", with([](Options& o) { o.width = o.height = 65536; }),
         glx ? "glXCreatePbuffer: " : "GL_MAX_VIEWPORT_DIMS: ", "65536x65536"},
        {"100000 a side", with([](Options& o) { o.width = o.height = 100000; }),
         glx ? "glXCreatePbuffer: " : "GL_MAX_VIEWPORT_DIMS: ", "100000x100000"},
    };
    HeadlessContext current(defaultContextOptions());
    ASSERT_TRUE(current.valid()) << current.error();
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        HeadlessContext failed(c.options);
        EXPECT_FALSE(failed.valid());
        // rfind with position 0 can match only at the start, so this is a prefix check that does
        // not scan the whole text.
        EXPECT_EQ(failed.error().rfind(c.step, 0), 0u) << failed.error();
        EXPECT_NE(failed.error().find(c.naming), std::string::npos) << failed.error();
        EXPECT_FALSE(failed.isCurrent());
        EXPECT_FALSE(failed.makeCurrent());
        EXPECT_TRUE(current.isCurrent()) << "a failed context must not take the thread's context away";
    }
}

// One size near the limit, given as offsets because the limit is known only once a context exists.
struct LimitCase {
    const char* label;
    int extraWidth;   // added to the largest side the context draws
    int extraHeight;
    bool valid;
};

// The driver clamps the viewport of a drawable one pixel beyond its limits
// and draws nothing into one far beyond them, so those are refused.
TEST(HeadlessContextGLTest, DrawsUpToTheLargestSideAndRefusesOneBeyond) {
    HeadlessContext current(defaultContextOptions());
    ASSERT_TRUE(current.valid()) << current.error();
    // The query writes two values, the largest width and the largest height.
    GLint viewport[2] = {};
    qv_glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // The smallest of the three limits can be used for width and height alike.
    const int side = std::min({viewport[0], viewport[1], integer(GL_MAX_RENDERBUFFER_SIZE)});
    ASSERT_GT(side, 0);
    // An offset of 1 - side leaves a length of 1. With a side of 16384, "widest" is 16384x1 and
    // "one wider" is 16385x1, so the limit is reached with few pixels instead of a huge square.
    const LimitCase cases[] = {
        {"widest", 0, 1 - side, true},
        {"tallest", 1 - side, 0, true},
        {"one wider", 1, 1 - side, false},
        {"one taller", 1 - side, 1, false},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.label);
        Options options = defaultContextOptions();
        // Keeps the case on a pbuffer whatever the default options say.
        options.window = false;
        options.width = side + c.extraWidth;
        options.height = side + c.extraHeight;
        HeadlessContext context(options);
        if (!c.valid) {
            EXPECT_FALSE(context.valid());
            // The prefix stops at "GL_MAX_" because either the viewport or the renderbuffer limit
            // may be the one exceeded.
            EXPECT_EQ(context.error().rfind("GL_MAX_", 0), 0u) << context.error();
            const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
            EXPECT_NE(context.error().find(size), std::string::npos) << context.error();
            EXPECT_TRUE(current.isCurrent()) << "a refused context gives the thread its context back";
            expectNoGLError();
            continue;
        }
        ASSERT_TRUE(context.valid()) << context.error();
        // clearAndRead() looks at pixel 0,0. The far corner is read here instead, since it exists
        // only if the drawable has its full size.
        qv_glClearColor(0.0f, 1.0f, 1.0f, 1.0f);
        qv_glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(readPixels(options.width - 1, options.height - 1, 1, 1),
                  (std::vector<unsigned char>{0, 255, 255, 255}));
        expectNoGLError();
        // The new context took the thread, and destroying it while current would leave none. The
        // refused rows that follow expect to find this one current.
        ASSERT_TRUE(current.makeCurrent()) << current.error();
    }
}

// glvnd lets one binding's context be current on a thread at a time.
TEST(HeadlessContextGLTest, SwitchesBetweenAnEGLAndAGLXContextOnOneThread) {
    if (!onGLX()) GTEST_SKIP() << "needs an X server; the GLX process (HeadlessContextGLXTest) runs this";
    // Plain options are used because defaultContextOptions() asks for GLX in the process that gets
    // this far.
    Options eglOptions;
    Options glxOptions;
    glxOptions.glx = true;
    HeadlessContext egl(eglOptions);
    ASSERT_TRUE(egl.valid()) << egl.error();
    // Red goes into the EGL context before the GLX one exists and blue into the GLX one later, so
    // a read-back tells which context is being read.
    clearAndRead(1.0f, 0.0f, 0.0f);
    HeadlessContext glx(glxOptions);
    ASSERT_TRUE(glx.valid()) << glx.error();
    EXPECT_TRUE(glx.isCurrent());
    EXPECT_FALSE(egl.isCurrent());
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    clearAndRead(0.0f, 0.0f, 1.0f);
    // The second round repeats the switch after both contexts have already been released once.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(egl.makeCurrent()) << egl.error();
        EXPECT_EQ(glxCurrentContext(), nullptr);
        EXPECT_EQ(readPixels(0, 0, 1, 1), (std::vector<unsigned char>{255, 0, 0, 255}));
        ASSERT_TRUE(glx.makeCurrent()) << glx.error();
        EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
        EXPECT_EQ(readPixels(0, 0, 1, 1), (std::vector<unsigned char>{0, 0, 255, 255}));
    }
    expectNoGLError();
    HeadlessContext::releaseCurrent();
    EXPECT_EQ(currentOfEitherBinding(), nullptr);
}

// One state of the parent's context at the moment of fork, with what the child should then
// achieve.
struct ForkCase {
    const char* label;
    bool releasedBeforeFork;
    bool childMakesOne;     // else the child is refused, with this step
    const char* childStep;
};

// What a forked child reports back through its exit status.
enum ChildResult { kChildDrew = 10, kChildRefused, kChildWrong };

// Runs in the child, where a failed gtest expectation would be lost to the parent. The result is
// therefore a code for the exit status, and yellow is a colour the parent does not draw.
int childOutcome(const ForkCase& c) {
    HeadlessContext child(defaultContextOptions());
    if (!c.childMakesOne) {
        // A refusal counts only if it names the expected step; a context that works or another
        // error is kChildWrong.
        return !child.valid() && child.error().rfind(c.childStep, 0) == 0 ? kChildRefused : kChildWrong;
    }
    if (!child.valid()) return kChildWrong;
    return clearAndRead(1.0f, 1.0f, 0.0f) == std::vector<unsigned char>{255, 255, 0, 255} &&
                   qv_glGetError() == GL_NO_ERROR
               ? kChildDrew
               : kChildWrong;
}

// A child shares the parent's X connection and EGL display state but not the
// driver's threads: it must open its own, and never write on the parent's.
TEST(HeadlessContextGLTest, AForkedChildMakesItsOwnContextAndLeavesTheParentsAlone) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a child that starts threads after fork";
#endif
    const bool glx = onGLX();
    // With the context still current, a child on EGL draws while a child on GLX is refused. The
    // step text is not looked at when the child is meant to draw.
    const ForkCase cases[] = {
        {"released before fork", true, true, ""},
        // The driver would flush the parent's GLX context on the parent's connection.
        {"current at fork", false, !glx, "GLX after fork: "},
    };
    for (const ForkCase& c : cases) {
        SCOPED_TRACE(c.label);
        HeadlessContext parent(defaultContextOptions());
        ASSERT_TRUE(parent.valid()) << parent.error();
        // Green is the parent's mark, looked for again after the child has exited.
        clearAndRead(0.0f, 1.0f, 0.0f);
        if (c.releasedBeforeFork) HeadlessContext::releaseCurrent();
        // Empties the stdio buffers, so the child does not inherit pending output that could be
        // written twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit skips exit handlers and static destructors. The child's copy of `parent` is not
        // destroyed either, so its destructor does not act on the connection shared with the
        // parent.
        if (child == 0) _exit(childOutcome(c));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so that is ruled out before the status is
        // read.
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), c.childMakesOne ? kChildDrew : kChildRefused);

        // Needed where the context was released before the fork; in the other case it shows that
        // the parent's context outlived the child.
        ASSERT_TRUE(parent.makeCurrent()) << parent.error();
        if (!c.releasedBeforeFork) {
            EXPECT_EQ(readPixels(0, 0, 1, 1), (std::vector<unsigned char>{0, 255, 0, 255}));
        }
        // The parent's connection still answers: a further context draws.
        HeadlessContext another(defaultContextOptions());
        ASSERT_TRUE(another.valid()) << another.error();
        EXPECT_EQ(clearAndRead(0.0f, 0.0f, 1.0f), (std::vector<unsigned char>{0, 0, 255, 255}));
        expectNoGLError();
    }
}

TEST(HeadlessContextGLTest, GLXWithoutDisplayVariableSaysSo) {
    const char* saved = std::getenv("DISPLAY");
    // Copies the value, because the pointer from getenv may no longer hold after the environment
    // changes.
    const std::string restore = saved ? saved : "";
    unsetenv("DISPLAY");
    Options options;
    options.glx = true;
    HeadlessContext context(options);
    // Restored before the checks, so later tests find the variable whatever happens here. It stays
    // unset if it was unset before.
    if (saved) setenv("DISPLAY", restore.c_str(), 1);
    EXPECT_FALSE(context.valid());
    const char* expected = withoutX() ? "GLX is absent: libX11.so.6 cannot be loaded" : "XOpenDisplay: $DISPLAY is not set";
    EXPECT_EQ(context.error().rfind(expected, 0), 0u) << context.error();
}

// Draws green in one context and blue in another, then destroys the second while it is current and
// goes on using the first.
TEST(HeadlessContextGLTest, SwitchesBetweenContextsAndReleasesOnDestruction) {
    HeadlessContext first(defaultContextOptions());
    ASSERT_TRUE(first.valid()) << first.error();
    // Kept to show that makeCurrent() brings back the same native context and not a new one.
    const void* firstHandle = currentOfEitherBinding();
    clearAndRead(0.0f, 1.0f, 0.0f);
    {
        HeadlessContext second(defaultContextOptions());
        ASSERT_TRUE(second.valid()) << second.error();
        EXPECT_TRUE(second.isCurrent());
        EXPECT_FALSE(first.isCurrent());
        EXPECT_EQ(clearAndRead(0.0f, 0.0f, 1.0f), (std::vector<unsigned char>{0, 0, 255, 255}));

        ASSERT_TRUE(first.makeCurrent()) << first.error();
        EXPECT_EQ(currentOfEitherBinding(), firstHandle);
        // Each context kept its own picture.
        EXPECT_EQ(readPixels(0, 0, 1, 1), (std::vector<unsigned char>{0, 255, 0, 255}));
        // The second context has to be current when the scope ends, since the check after it is
        // about destroying a current context.
        ASSERT_TRUE(second.makeCurrent());
    }
    // The current one went with its object: nothing is left current.
    EXPECT_EQ(currentOfEitherBinding(), nullptr);
    ASSERT_TRUE(first.makeCurrent());
    HeadlessContext::releaseCurrent();
    EXPECT_FALSE(first.isCurrent());
    EXPECT_EQ(currentOfEitherBinding(), nullptr);
}

TEST(HeadlessContextGLTest, DescriptionNamesTheKind) {
    Options options = defaultContextOptions();
    options.width = 20;
    options.height = 10;
    HeadlessContext context(options);
    ASSERT_TRUE(context.valid()) << context.error();
    // The text contains "$DISPLAY" literally: no display was named in the options, so the
    // description gives the variable and not its value.
    EXPECT_EQ(context.description(), onGLX() ? "GLX pbuffer 20x10 on $DISPLAY" : "EGL surfaceless pbuffer 20x10");
    EXPECT_EQ(context.options().width, 20);
}

// Only in the process that CTest starts with glvnd pointed at no vendor.
TEST(HeadlessContextGLTest, WithoutAMesaEGLVendorSaysSo) {
    // The variable marks the process in which no vendor can be found. Elsewhere the default
    // context would succeed and the checks below would fail.
    if (!std::getenv("QVGL_EXPECT_NO_EGL_VENDOR")) GTEST_SKIP() << "runs in its own process (HeadlessContextGLTest.noEGLVendor)";
    HeadlessContext context;
    EXPECT_FALSE(context.valid());
    EXPECT_EQ(context.error().rfind("EGL surfaceless platform: ", 0), 0u) << context.error();
    EXPECT_NE(context.error().find("no Mesa EGL vendor"), std::string::npos) << context.error();
    EXPECT_NE(context.error().find("libegl-mesa0"), std::string::npos) << context.error();
}

}  // namespace
}  // namespace qvGL::test

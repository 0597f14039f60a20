// SPDX-License-Identifier: MIT
// The platform layer's current-context check on the fake driver, which
// counts the bindings' queries: the home context's own binding is asked
// first, and the other only when that one does not answer with the home
// context; every answer is the plain comparison with currentContext().

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <qvGL/gl/detail/platform.h>

#include "FakeDriverTest.h"

namespace fakegl {
namespace {

using qvGL::platform::CurrentContext;
namespace platform = qvGL::platform;

#if defined(_WIN32)
constexpr const char* kWGL = "wglGetCurrentContext";
#else
constexpr const char* kGLX = "glXGetCurrentContext";
constexpr const char* kEGL = "eglGetCurrentContext";
#endif

struct ContextCase {
    const char* label;
    Binding homeBinding;  // None: no context was current when the home was taken
    Binding current;
    int currentId;
    bool isHome;
    std::vector<std::string> queries;
};

#if defined(_WIN32)
// WGL is the only binding: a single query answers every case.
const ContextCase kCases[] = {
    {"WGL home, current", Binding::WGL, Binding::WGL, 1, true, {kWGL}},
    {"WGL home, another WGL context", Binding::WGL, Binding::WGL, 2, false, {kWGL}},
    {"WGL home, none current", Binding::WGL, Binding::None, 1, false, {kWGL}},
    {"no home context, none current", Binding::None, Binding::None, 1, true, {kWGL}},
    {"no home context, a WGL context", Binding::None, Binding::WGL, 1, false, {kWGL}},
};

platform::Binding platformBinding(Binding binding) {
    return binding == Binding::WGL ? platform::Binding::WGL : platform::Binding::NoContext;
}
#else
const ContextCase kCases[] = {
    {"GLX home, current", Binding::GLX, Binding::GLX, 1, true, {kGLX}},
    {"GLX home, another GLX context", Binding::GLX, Binding::GLX, 2, false, {kGLX}},
    {"GLX home, an EGL context", Binding::GLX, Binding::EGL, 1, false, {kGLX, kEGL}},
    {"GLX home, none current", Binding::GLX, Binding::None, 1, false, {kGLX, kEGL}},
    {"EGL home, current", Binding::EGL, Binding::EGL, 1, true, {kEGL}},
    {"EGL home, another EGL context", Binding::EGL, Binding::EGL, 2, false, {kEGL, kGLX}},
    {"EGL home, a GLX context", Binding::EGL, Binding::GLX, 1, false, {kEGL, kGLX}},
    {"EGL home, none current", Binding::EGL, Binding::None, 1, false, {kEGL, kGLX}},
    {"no home context, none current", Binding::None, Binding::None, 1, true, {kGLX, kEGL}},
    {"no home context, an EGL context", Binding::None, Binding::EGL, 1, false, {kGLX, kEGL}},
    {"no home context, a GLX context", Binding::None, Binding::GLX, 1, false, {kGLX}},
};

platform::Binding platformBinding(Binding binding) {
    return binding == Binding::GLX   ? platform::Binding::GLX
           : binding == Binding::EGL ? platform::Binding::EGL
                                     : platform::Binding::NoContext;
}
#endif

using PlatformFakeTest = FakeDriverTest;

TEST_F(PlatformFakeTest, TheHomeBindingIsAskedFirstAndTheOtherOnlyWhenItDoesNotAnswerHome) {
    for (const ContextCase& c : kCases) {
        SCOPED_TRACE(c.label);
        setCurrent(c.homeBinding, 1);
        const CurrentContext home = platform::currentContextAndBinding();
        EXPECT_EQ(home.context, currentContext());
        EXPECT_EQ(home.binding, platformBinding(c.homeBinding));

        setCurrent(c.current, c.currentId);
        clearRecords();
        EXPECT_EQ(platform::isCurrentContext(home.context, home.binding), c.isHome);
        EXPECT_EQ(contextQueries(), c.queries);
        EXPECT_EQ(platform::currentContext() == home.context, c.isHome) << "the plain comparison agrees";
    }
}

#if defined(_WIN32)
// The lookups of the Windows form: the export table of the opengl32.dll
// loaded, then wglGetProcAddress, asked only while a context is current.
TEST_F(PlatformFakeTest, OpenGL11NamesComeFromTheExportTableAndTheRestFromWglWithAContext) {
    ASSERT_TRUE(offer("glBlendColor"));
    const platform::LibraryHandle opengl32 = platform::loadSystemGL();
    ASSERT_NE(opengl32, nullptr);
    void* accum = platform::libraryProcAddress(opengl32, "glAccum");
    EXPECT_EQ(accum, reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("opengl32.dll"), "glAccum")));
    EXPECT_NE(accum, nullptr);
    EXPECT_EQ(platform::libraryProcAddress(opengl32, "glBlendColor"), nullptr) << "not exported";
    EXPECT_EQ(platform::directCallAddress("glAccum"), accum);

    EXPECT_EQ(platform::contextProcAddress("glBlendColor"), nullptr);
    EXPECT_TRUE(lookups().empty()) << "no context: wglGetProcAddress is not asked";
    setCurrent(Binding::WGL);
    void* blend = platform::contextProcAddress("glBlendColor");
    EXPECT_NE(blend, nullptr);
    EXPECT_EQ(platform::contextProcAddress("glBlendColorEXT"), nullptr) << "not offered";
    ASSERT_EQ(lookups().size(), 2u);
    EXPECT_EQ(lookups()[0].function, "wglGetProcAddress");
    EXPECT_EQ(lookups()[0].name, "glBlendColor");
    EXPECT_EQ(contextQueries(), (std::vector<std::string>{kWGL, kWGL, kWGL}));
}
#endif

}  // namespace
}  // namespace fakegl

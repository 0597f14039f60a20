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

constexpr const char* kGLX = "glXGetCurrentContext";
constexpr const char* kEGL = "eglGetCurrentContext";

struct ContextCase {
    const char* label;
    Binding homeBinding;  // None: no context was current when the home was taken
    Binding current;
    int currentId;
    bool isHome;
    std::vector<std::string> queries;
};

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

using PlatformFakeTest = FakeDriverTest;

TEST_F(PlatformFakeTest, TheHomeBindingIsAskedFirstAndTheOtherOnlyWhenItDoesNotAnswerHome) {
    for (const ContextCase& c : kCases) {
        SCOPED_TRACE(c.label);
        setCurrent(c.homeBinding, 1);
        const CurrentContext home = platform::currentContextAndBinding();
        EXPECT_EQ(home.context, currentContext());
        EXPECT_EQ(home.binding, c.homeBinding == Binding::GLX   ? platform::Binding::GLX
                                : c.homeBinding == Binding::EGL ? platform::Binding::EGL
                                                                : platform::Binding::NoContext);

        setCurrent(c.current, c.currentId);
        clearRecords();
        EXPECT_EQ(platform::isCurrentContext(home.context, home.binding), c.isHome);
        EXPECT_EQ(contextQueries(), c.queries);
        EXPECT_EQ(platform::currentContext() == home.context, c.isHome) << "the plain comparison agrees";
    }
}

}  // namespace
}  // namespace fakegl

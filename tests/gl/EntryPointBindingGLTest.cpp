// SPDX-License-Identifier: MIT
// How the shared library's calls bind when an application defines GL
// functions or entry points of its own (tracing and capture tools do): the
// application's glClear and glGetString are what the entry points and the
// library's own GL calls reach, while the library's calls of its own entry
// points stay inside it. Linked to libqvGL.so itself, not to its objects,
// since binding is a property of the linked library.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <dlfcn.h>

#include <vector>

#include <qvGL/gl/Capabilities.h>
#include <qvGL/gl/entry_points.h>
#include <qvGL/headless/HeadlessContext.h>

namespace {

int applicationGlClears = 0;
int applicationGlGetStrings = 0;
int applicationEntryGetStrings = 0;

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The application's own definitions, each counting and handing the call on
// to the definition the loader would have bound without it.
extern "C" {
void glClear(GLbitfield mask) {
    ++applicationGlClears;
    static auto driver = next<void (*)(GLbitfield)>("glClear");
    driver(mask);
}
const GLubyte* glGetString(GLenum name) {
    ++applicationGlGetStrings;
    static auto driver = next<const GLubyte* (*)(GLenum)>("glGetString");
    return driver(name);
}
const GLubyte* qv_glGetString(GLenum name) {
    ++applicationEntryGetStrings;
    static auto library = next<const GLubyte* (*)(GLenum)>("qv_glGetString");
    return library(name);
}
}

namespace {

struct Case {
    const char* what;
    void (*call)();
    const int* reached;     // an application definition the call must reach
    const int* notReached;  // and one it must not, or null
};

const Case kCases[] = {
    {"qv_glClear reaches the application's glClear", [] { qv_glClear(GL_COLOR_BUFFER_BIT); }, &applicationGlClears,
     nullptr},
    // The first capability question reads GL_VERSION through qv_glGetString:
    // on to the application's glGetString, but not through its qv_glGetString.
    {"the library's own calls bind its entry points inside it and reach the application's GL",
     [] { qvGL::extensionExists(qvGL::kMultitexture); }, &applicationGlGetStrings, &applicationEntryGetStrings},
    {"the application's calls of qv_glGetString reach its own definition", [] { qv_glGetString(GL_VENDOR); },
     &applicationEntryGetStrings, nullptr},
};

TEST(EntryPointBindingGLTest, ApplicationDefinitionsAreReachedExactlyWhereTheyWereBefore) {
    qvGL::HeadlessContext context;
    if (!context.valid()) GTEST_SKIP() << context.error();
    ASSERT_NE(next<void (*)(GLbitfield)>("glClear"), nullptr);
    ASSERT_NE(next<void (*)()>("qv_glGetString"), nullptr) << "the program must be linked to libqvGL.so";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const int reached = *c.reached;
        const int notReached = c.notReached ? *c.notReached : 0;
        c.call();
        EXPECT_GT(*c.reached, reached);
        if (c.notReached) {
            EXPECT_EQ(*c.notReached, notReached);
        }
    }

    // The application's glClear handed the call on: the picture is cleared.
    qv_glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    qv_glClear(GL_COLOR_BUFFER_BIT);
    std::vector<unsigned char> pixel(4);
    qv_glReadPixels(1, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::vector<unsigned char>{0, 0, 255, 255}));
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

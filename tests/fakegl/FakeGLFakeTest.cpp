// SPDX-License-Identifier: MIT
// The fake driver itself, called directly: what it exports, how its
// get-proc-address and contexts answer, and the GL state it tracks. The
// library's fake-driver tests stand on these rules.

#include <gtest/gtest.h>

#include <dlfcn.h>

// The Xlib headers define None, which would clash with Binding::None.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <qvGL/gl/detail/SlotTable.h>

#include "FakeDriverTest.h"

// As GL/glx.h declares them, without the Xlib headers it pulls in.
extern "C" {
typedef struct __GLXcontextRec* GLXContext;
GLXContext glXGetCurrentContext(void);
void (*glXGetProcAddressARB(const GLubyte* procName))(void);
void (*glXGetProcAddress(const GLubyte* procName))(void);
}

namespace fakegl {
namespace {

using FakeGLFakeTest = FakeDriverTest;

std::vector<std::string> lookupFunctions() {
    std::vector<std::string> functions;
    for (const Lookup& lookup : lookups()) functions.push_back(lookup.function + " " + lookup.name);
    return functions;
}

TEST_F(FakeGLFakeTest, ExportsOpenGL11AndTheWindowSystemFunctionsButNoTableName) {
    void* libGL = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libGL, nullptr);
    for (const char* name : {"glAccum", "glBitmap", "glViewport", "glGetString", "glXGetCurrentContext",
                             "glXGetProcAddressARB", "glXGetProcAddress", "eglGetCurrentContext",
                             "eglGetProcAddress"}) {
        EXPECT_NE(dlsym(libGL, name), nullptr) << name;
    }
    int exported = 0;
    for (int i = 0; i < qvGL::detail::kSlotCount; ++i) {
        if (dlsym(libGL, qvGL::detail::slotName(i))) {
            ++exported;
            ADD_FAILURE() << qvGL::detail::slotName(i) << " is exported";
        }
    }
    EXPECT_EQ(exported, 0);
    EXPECT_EQ(dlsym(libGL, "glFSInfo"), nullptr);
    dlclose(libGL);
}

TEST_F(FakeGLFakeTest, GetProcAddressAnswersOfferedNamesThroughTheCurrentBindingOnly) {
    ASSERT_TRUE(offer("glBlendColor", "glBlendColorEXT"));
    ASSERT_TRUE(offer("glBindFramebufferEXT"));
    EXPECT_FALSE(offer("glBlendColor", "glBindFramebufferEXT")) << "another prototype";
    EXPECT_FALSE(offer("glNoSuchFunction"));
    const auto* blendColor = reinterpret_cast<const GLubyte*>("glBlendColor");

    EXPECT_EQ(glXGetProcAddressARB(blendColor), nullptr) << "no context current";
    setCurrent(Binding::EGL);
    EXPECT_EQ(glXGetProcAddressARB(blendColor), nullptr) << "GLX is not the current binding";
    EXPECT_EQ(eglGetProcAddress("glBindFramebuffer"), nullptr) << "not offered";
    auto blend = reinterpret_cast<PFNGLBLENDCOLORPROC>(eglGetProcAddress("glBlendColor"));
    ASSERT_NE(blend, nullptr);
    setCurrent(Binding::GLX);
    EXPECT_EQ(reinterpret_cast<PFNGLBLENDCOLORPROC>(glXGetProcAddress(blendColor)), blend);
    EXPECT_EQ(eglGetProcAddress("glBlendColor"), nullptr);

    EXPECT_EQ(lookupFunctions(), (std::vector<std::string>{
                                     "glXGetProcAddressARB glBlendColor", "glXGetProcAddressARB glBlendColor",
                                     "eglGetProcAddress glBindFramebuffer", "eglGetProcAddress glBlendColor",
                                     "glXGetProcAddress glBlendColor", "eglGetProcAddress glBlendColor"}));

    blend(0.5f, 0.25f, 0.0f, 1.0f);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].name, "glBlendColorEXT") << "the record names the implementation that ran";

    withdraw("glBlendColor");
    EXPECT_EQ(glXGetProcAddressARB(blendColor), nullptr);
}

TEST_F(FakeGLFakeTest, EachBindingAndContextIdIsItsOwnStableContext) {
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(eglGetCurrentContext(), nullptr);
    setCurrent(Binding::GLX, 1);
    const void* glx1 = glXGetCurrentContext();
    EXPECT_EQ(eglGetCurrentContext(), nullptr);
    setCurrent(Binding::EGL, 1);
    const void* egl1 = eglGetCurrentContext();
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    setCurrent(Binding::EGL, 2);
    const void* egl2 = eglGetCurrentContext();
    ASSERT_NE(glx1, nullptr);
    ASSERT_NE(egl1, nullptr);
    EXPECT_NE(glx1, egl1);
    EXPECT_NE(egl1, egl2);
    reset();
    setCurrent(Binding::EGL, 1);
    EXPECT_EQ(eglGetCurrentContext(), egl1) << "a context keeps its identity across reset()";
    EXPECT_EQ(currentContext(), egl1);
}

TEST_F(FakeGLFakeTest, TracksTheMatrixStackOfEachMode) {
    GLint mode = -1;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    glMatrixMode(GL_PROJECTION);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);

    GLint untouched = 0x0501;
    glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &untouched);
    EXPECT_EQ(untouched, 0x0501) << "a pname nobody set is not written";
    setInteger(GL_MAX_PROJECTION_STACK_DEPTH, 3);
    glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &untouched);
    EXPECT_EQ(untouched, 3);

    const Matrix saved = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
    glLoadMatrixd(saved.data());
    glPushMatrix();
    glLoadIdentity();
    glPushMatrix();
    EXPECT_EQ(stackDepth(GL_PROJECTION), 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glPushMatrix();
    EXPECT_EQ(stackDepth(GL_PROJECTION), 3) << "past the maximum nothing is pushed";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_OVERFLOW));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glPopMatrix();
    glPopMatrix();
    Matrix read{};
    glGetDoublev(GL_PROJECTION_MATRIX, read.data());
    EXPECT_EQ(read, saved);
    EXPECT_EQ(stackDepth(GL_MODELVIEW), 1) << "modes keep separate stacks";
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_STACK_UNDERFLOW));
    EXPECT_EQ(stackDepth(GL_PROJECTION), 1);

    EXPECT_EQ(callCount("glPushMatrix"), 3);
    EXPECT_EQ(callCount("glPopMatrix"), 3);
    EXPECT_EQ(callCount("glGetDoublev"), 1);
}

TEST_F(FakeGLFakeTest, StringsKeepTheirPointersAndMayBeNull) {
    setString(GL_VERSION, "2.1 fake");
    const GLubyte* version = glGetString(GL_VERSION);
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(version), "2.1 fake");
    EXPECT_EQ(glGetString(GL_VERSION), version);
    setString(GL_VERSION, nullptr);
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    EXPECT_EQ(glGetString(GL_VENDOR), nullptr) << "unset";
    reset();
    EXPECT_STREQ(reinterpret_cast<const char*>(version), "2.1 fake") << "still valid after reset()";
}

TEST_F(FakeGLFakeTest, ObjectParametersAndTheInfoLogAreWrittenOnlyOnceSet) {
    setCurrent(Binding::EGL);
    ASSERT_TRUE(offer("glGetObjectParameterivARB"));
    ASSERT_TRUE(offer("glGetInfoLogARB"));
    auto getParameter =
        reinterpret_cast<PFNGLGETOBJECTPARAMETERIVARBPROC>(eglGetProcAddress("glGetObjectParameterivARB"));
    auto getLog = reinterpret_cast<PFNGLGETINFOLOGARBPROC>(eglGetProcAddress("glGetInfoLogARB"));
    ASSERT_NE(getParameter, nullptr);
    ASSERT_NE(getLog, nullptr);

    GLint status = 7;
    getParameter(5, GL_OBJECT_LINK_STATUS_ARB, &status);
    EXPECT_EQ(status, 7) << "a pname nobody set is not written";
    char text[8] = "old";
    GLsizei length = -1;
    getLog(5, sizeof text, &length, text);
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(length, -1);

    setObjectParameter(GL_OBJECT_LINK_STATUS_ARB, 0);
    setInfoLog("a log too long");
    getParameter(6, GL_OBJECT_LINK_STATUS_ARB, &status);
    EXPECT_EQ(status, 0) << "for any object";
    getLog(6, sizeof text, &length, text);
    EXPECT_STREQ(text, "a log t") << "cut to the buffer, terminated";
    EXPECT_EQ(length, 7);
    reset();
    status = 7;
    getParameter(6, GL_OBJECT_LINK_STATUS_ARB, &status);
    EXPECT_EQ(status, 7) << "forgotten by reset()";
}

}  // namespace
}  // namespace fakegl

// SPDX-License-Identifier: MIT
// A program that loads libEGL itself with RTLD_LOCAL, as toolkits do, and
// links no EGL or GLX library: the platform layer must still see its
// contexts (so objects are deleted only in the context that made them and
// driver messages are captured), and must never load an EGL of its own.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <qvGL/fbo/FrameBufferObject.h>
#include <qvGL/gl/DriverMessages.h>
#include <qvGL/gl/InitializeExtensions.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL::test {
namespace {

bool eglLoaded() {
    void* handle = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// libEGL reached only through its own handle, never by name.
class PrivateEGL {
public:
    PrivateEGL() : library_(dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL)) {
        if (!library_) return;
        getProcAddress = function<PFNEGLGETPROCADDRESSPROC>("eglGetProcAddress");
        initialize = function<PFNEGLINITIALIZEPROC>("eglInitialize");
        bindAPI = function<PFNEGLBINDAPIPROC>("eglBindAPI");
        chooseConfig = function<PFNEGLCHOOSECONFIGPROC>("eglChooseConfig");
        createContext = function<PFNEGLCREATECONTEXTPROC>("eglCreateContext");
        destroyContext = function<PFNEGLDESTROYCONTEXTPROC>("eglDestroyContext");
        makeCurrent = function<PFNEGLMAKECURRENTPROC>("eglMakeCurrent");
        getCurrentContext = function<PFNEGLGETCURRENTCONTEXTPROC>("eglGetCurrentContext");
        auto platformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(getProcAddress("eglGetPlatformDisplayEXT"));
        if (!platformDisplay) return;
        display = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        if (!display || !initialize(display, nullptr, nullptr) || !bindAPI(EGL_OPENGL_API) ||
            !chooseConfig(display, attributes, &config, 1, &count) || count != 1) {
            display = EGL_NO_DISPLAY;
        }
    }
    // The display and libEGL stay: Mesa keeps allocations to process exit,
    // and a leak checker can only name a driver library that is still mapped.
    ~PrivateEGL() {
        if (display) makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    bool valid() const { return display != EGL_NO_DISPLAY; }
    EGLContext newContext() const { return createContext(display, config, EGL_NO_CONTEXT, nullptr); }
    // Surfaceless: the tests draw into frame buffer objects only.
    bool use(EGLContext context) const { return makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }

    PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLBINDAPIPROC bindAPI = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;
    PFNEGLGETCURRENTCONTEXTPROC getCurrentContext = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;

private:
    template <class Fn>
    Fn function(const char* name) {
        return reinterpret_cast<Fn>(dlsym(library_, name));
    }
    void* library_;
};

TEST(PlatformPrivateEGLGLTest, ContextsOfAPrivatelyLoadedEGLAreSeen) {
    EXPECT_FALSE(eglLoaded()) << "nothing in this program loads libEGL before the test";
    EXPECT_EQ(platform::currentContext(), nullptr);
    EXPECT_EQ(platform::contextProcAddress("glActiveTexture"), nullptr);
    EXPECT_FALSE(eglLoaded()) << "asking for the current context must not load libEGL";

    PrivateEGL egl;
    ASSERT_TRUE(egl.valid()) << "no surfaceless EGL display with desktop GL";
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "eglGetCurrentContext"), nullptr) << "libEGL must be out of the global scope";
    const EGLContext a = egl.newContext();
    const EGLContext b = egl.newContext();
    ASSERT_TRUE(a && b);

    ASSERT_TRUE(egl.use(a));
    EXPECT_EQ(platform::currentContext(), a);
    EXPECT_EQ(platform::contextProcAddress("glActiveTexture"), egl.getProcAddress("glActiveTexture"));
    initializeExtensions();
    auto* target = new FrameBufferObject(FrameBufferObject::COLOR_TEXTURE, 8, 8, false, false);
    ASSERT_TRUE(target->init());

    // B's own texture, most likely under the same name as A's.
    ASSERT_TRUE(egl.use(b));
    EXPECT_EQ(platform::currentContext(), b);
    GLuint texture = 0;
    qv_glGenTextures(1, &texture);
    qv_glBindTexture(GL_TEXTURE_2D, texture);
    qv_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    delete target;  // A's target, destroyed while B is current
    EXPECT_TRUE(qv_glIsTexture(texture)) << "A's target deleted B's texture " << texture;
    qv_glDeleteTextures(1, &texture);

    // GL_KHR_debug on a 4.5 context: capture installs the library's callback.
    EXPECT_TRUE(captureDriverMessages());
    EXPECT_TRUE(releaseDriverMessages());
    EXPECT_EQ(qv_glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_TRUE(egl.use(EGL_NO_CONTEXT));
    EXPECT_EQ(platform::currentContext(), nullptr);
    egl.destroyContext(egl.display, a);
    egl.destroyContext(egl.display, b);
}

}  // namespace
}  // namespace qvGL::test

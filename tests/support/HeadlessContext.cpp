/*
 * Makes an off-screen OpenGL context through either EGL or GLX, and makes it current on the
 * constructing thread. The constructor picks one creation path; each path stores its handles as it
 * goes, records the reason in error_ at the first failure, and ends in makeCurrent(). Teardown
 * works from whichever handles were stored, so the same code serves a half-made context and a
 * complete one.
 */
#include "HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace qvGL::test {

// After a failure the handles are released at once, but error_ stays for the caller to read. The
// destructor's second destroy() then finds display_ null and does nothing.
HeadlessContext::HeadlessContext(const ContextOptions& options) {
    valid_ = options.glx ? createGLX(options) : createEGL(options);
    if (!valid_) destroy();
}

HeadlessContext::~HeadlessContext() { destroy(); }

// Each early return may leave some handles set; the constructor cleans them up. display_ is stored
// only once eglInitialize has succeeded, so an earlier failure leaves destroy() nothing to do.
bool HeadlessContext::createEGL(const ContextOptions& options) {
    // An extension function, so it is looked up at run time and may be absent.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error_ = "EGL lacks eglGetPlatformDisplayEXT";
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error_ = "no EGL surfaceless display (is Mesa's libegl-mesa0 installed?)";
        return false;
    }
    display_ = display;
    const EGLint depth = options.depthStencil ? 24 : 0;
    const EGLint stencil = options.depthStencil ? 8 : 0;
    // The sizes are minimums, not exact values: with depthStencil false, 0 accepts a config with
    // or without those buffers.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, depth, EGL_STENCIL_SIZE, stencil, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
        error_ = "no EGL config with a pbuffer for desktop OpenGL";
        return false;
    }
    const EGLint surfaceAttribs[] = {EGL_WIDTH, options.width, EGL_HEIGHT, options.height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface_ == EGL_NO_SURFACE) {
        error_ = "eglCreatePbufferSurface failed";
        return false;
    }
    // The bound API is per-thread state that decides what eglCreateContext makes. Its default is
    // OpenGL ES, so this must come before the context is created.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error_ = "EGL cannot bind desktop OpenGL";
        return false;
    }
    const EGLint coreAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 2,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // Without coreProfile no attributes are passed, which leaves the version and profile to the
    // driver's default.
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, options.coreProfile ? coreAttribs : nullptr);
    if (context_ == EGL_NO_CONTEXT) {
        error_ = "eglCreateContext failed";
        return false;
    }
    return makeCurrent();
}

bool HeadlessContext::createGLX(const ContextOptions& options) {
    glx_ = true;
    // Refused before display_ is set, so destroy() returns early.
    if (options.coreProfile) {
        error_ = "core-profile contexts are made with EGL only";
        return false;
    }
    // One connection for the process: closing it unloads the driver, which
    // hides the driver's own exit-time allocations from leak reports.
    static Display* const shared = XOpenDisplay(nullptr);
    Display* display = shared;
    if (!display) {
        error_ = "no X display (run under Xvfb)";
        return false;
    }
    display_ = display;
    const int attribs[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                           GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                           GLX_DEPTH_SIZE, options.depthStencil ? 24 : 0,
                           GLX_STENCIL_SIZE, options.depthStencil ? 8 : 0, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attribs, &count);
    if (!configs || count == 0) {
        error_ = "no GLX pbuffer config";
        return false;
    }
    // XFree releases only the array; the config handle copied out of it stays usable.
    GLXFBConfig config = configs[0];
    XFree(configs);
    const int pbufferAttribs[] = {GLX_PBUFFER_WIDTH, options.width, GLX_PBUFFER_HEIGHT, options.height, None};
    glxPbuffer_ = glXCreatePbuffer(display, config, pbufferAttribs);
    context_ = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    // Both are tested together, so one may exist without the other; destroy() checks each
    // separately.
    if (!glxPbuffer_ || !context_) {
        error_ = "GLX context or pbuffer could not be made";
        return false;
    }
    return makeCurrent();
}

// Binds the same surface for drawing and reading. It can be called again later, for instance after
// releaseCurrent() or on another thread; a failure then sets error_ but leaves valid() as the
// constructor set it.
bool HeadlessContext::makeCurrent() {
    bool ok = glx_ ? glXMakeContextCurrent(static_cast<Display*>(display_), glxPbuffer_, glxPbuffer_,
                                           static_cast<GLXContext>(context_))
                   : eglMakeCurrent(display_, surface_, surface_, context_);
    if (!ok) error_ = "the context could not be made current";
    return ok;
}

// Releases whatever the calling thread has current under either API, whether or not an object of
// this class made it. The display is asked for because a static method has no display_ of its own.
void HeadlessContext::releaseCurrent() {
    if (glXGetCurrentContext()) glXMakeContextCurrent(glXGetCurrentDisplay(), None, None, nullptr);
    if (eglGetCurrentContext()) eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Safe to repeat, since the handles are cleared at the end and a null display_ returns at once.
void HeadlessContext::destroy() {
    if (!display_) return;
    if (glx_) {
        Display* display = static_cast<Display*>(display_);
        // Only this object's context is released, so another one made current since then stays in
        // place. Releasing it first matters because GLX and EGL put off destroying a context while
        // it is current.
        if (glXGetCurrentContext() == context_) glXMakeContextCurrent(display, None, None, nullptr);
        if (context_) glXDestroyContext(display, static_cast<GLXContext>(context_));
        if (glxPbuffer_) glXDestroyPbuffer(display, glxPbuffer_);
    } else {
        if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_) eglDestroyContext(display_, context_);
        if (surface_) eglDestroySurface(display_, surface_);
        // The display stays initialised: Mesa shares it between contexts of the process.
    }
    display_ = surface_ = context_ = nullptr;
    glxPbuffer_ = 0;
}

}  // namespace qvGL::test

// SPDX-License-Identifier: MIT
// A desktop GL context on a pbuffer of Mesa's surfaceless EGL platform.
#include "Binding.h"
#include "Unload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace qvGL::detail {
namespace {

// Makes a desktop OpenGL context without a window system by pairing an EGL context with a pbuffer
// surface on Mesa's surfaceless platform. create() picks a display, initialises it, then makes the
// surface and the context; makeCurrent() binds both to the calling thread, and destroy() undoes
// them. The Displays record, shared under a mutex, notes which process initialised which display
// and how many bindings are live. A forked child uses it to avoid its parent's display, and
// releaseEglAtUnload() to decide what to terminate. eglBinding offers the class and its per-thread
// helpers as a table.
class EglContext final : public HeadlessBinding {
public:
    // Also cleans up after a create() that failed midway, since destroy() copes with a missing
    // surface or context.
    ~EglContext() override { destroy(); }

    bool create(const HeadlessContext::Options& options, std::string& error) override;
    bool makeCurrent(std::string& error) override;
    bool isCurrent() const override;
    void release() override;
    void destroy() override;
    // create() assigns context_ in its last step, so true here means that the display and the
    // surface exist too.
    bool made() const override { return context_ != EGL_NO_CONTEXT; }
    void* procAddress(const char* name) const override;

private:
    bool inherited() const;

    pid_t owner_ = 0;  // the process that made it
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

const char* eglErrorName(EGLint error) {
    switch (error) {
        case EGL_SUCCESS: return "EGL_SUCCESS";
        case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
        case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
        case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
        case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
        case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
        case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
        case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
        case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
        case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
        case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
        case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
        case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
        case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
        case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    }
    return "an unknown EGL error";
}

// eglGetError() reports on the thread's latest EGL call and resets the code to EGL_SUCCESS, so
// this has to come straight after the failure and only once for it.
std::string lastError() { return eglErrorName(eglGetError()); }

// The displays this library found uninitialised and initialised, with the
// process that did, and how many of its contexts are alive. Never destroyed
// at exit (threads may still make contexts); freed when the library unloads.
struct Displays {
    struct Initialised {
        EGLDisplay display;
        pid_t process;
    };
    std::mutex lock;
    std::vector<Initialised> initialised;
    // Raised as soon as a binding has an initialised display, so one whose create() failed later
    // still counts until its destroy().
    int live = 0;
};

// Returns the pointer by reference so that unloading can null it. The initialiser runs only once,
// so displays() must not be used after that.
Displays*& displaysPointer() {
    static Displays* displays = new Displays;
    return displays;
}
Displays& displays() { return *displaysPointer(); }

// Whether an ancestor of this process initialised the display before
// forking: the driver's threads of it did not come along, so drawing would
// wait for them for ever.
bool initialisedByAnAncestor(const Displays& known, EGLDisplay display) {
    for (const Displays::Initialised& entry : known.initialised) {
        // If process 100 initialised display D, its child 101 finds {D, 100} and gets true; an
        // entry {D, 101} made by the child itself does not count.
        if (entry.display == display && entry.process != getpid()) return true;
    }
    return false;
}

// A display of Mesa's software device: a second display for a process forked
// from one that initialised the surfaceless display.
EGLDisplay softwareDeviceDisplay(PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay) {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto queryDeviceString =
        reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
    // eglGetProcAddress may return an address even for a function that is not supported, so the
    // extension string is checked as well.
    if (!queryDevices || !queryDeviceString ||
        !hasWord(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_platform_device")) {
        return EGL_NO_DISPLAY;
    }
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    // At most 16 devices are looked at; count receives how many were written.
    if (!queryDevices(16, devices, &count)) return EGL_NO_DISPLAY;
    for (EGLint i = 0; i < count; ++i) {
        if (hasWord(queryDeviceString(devices[i], EGL_EXTENSIONS), "EGL_MESA_device_software")) {
            // The first software device wins. Its display is returned uninitialised, and create()
            // initialises it.
            return getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
        }
    }
    return EGL_NO_DISPLAY;
}

// Initialises the display, remembering it when this library was the first to.
bool initialise(Displays& known, EGLDisplay display) {
    // Querying an uninitialised display fails: then nobody else uses it yet.
    const bool already = eglQueryString(display, EGL_VENDOR) != nullptr;
    // Clears the error that the failed query left on this thread.
    if (!already) eglGetError();
    // Initialising a display again is harmless in EGL, so this also runs when other code has done
    // it already. Such a display is not recorded, and unloading therefore leaves it alone.
    if (!eglInitialize(display, nullptr, nullptr)) return false;
    if (!already) known.initialised.push_back({display, getpid()});
    return true;
}

}  // namespace

bool EglContext::create(const HeadlessContext::Options& options, std::string& error) {
    // libEGL stays loaded once used, even when this library is unloaded: each
    // unload and reload of glvnd's libEGL keeps about 15 kB, and after some
    // 200 reloads it offers no platform at all.
    static void* const pinned = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    (void)pinned;
    // Client extensions name the platforms; glvnd lists only those of its vendors.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasWord(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        // glvnd itself offers no platform; any platform there came from a vendor.
        const bool someVendor = hasWord(clientExtensions, "EGL_KHR_platform_x11") ||
                                hasWord(clientExtensions, "EGL_EXT_platform_x11") ||
                                hasWord(clientExtensions, "EGL_KHR_platform_gbm") ||
                                hasWord(clientExtensions, "EGL_KHR_platform_wayland");
        return fail(error, "EGL surfaceless platform",
                    someVendor ? "EGL offers no EGL_MESA_platform_surfaceless (the EGL vendor installed has no "
                                 "surfaceless platform: install Mesa's, the Debian package libegl-mesa0)"
                               : "EGL offers no EGL_MESA_platform_surfaceless (no Mesa EGL vendor: install the "
                                 "Debian package libegl-mesa0, and check that __EGL_VENDOR_LIBRARY_FILENAMES does "
                                 "not point elsewhere)");
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        return fail(error, "EGL surfaceless platform", "EGL lacks eglGetPlatformDisplayEXT (libEGL is too old)");
    }
    // EGL returns the same handle for the same platform and arguments, which is what lets the
    // record recognise a display by comparing handles.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        return fail(error, "eglGetPlatformDisplayEXT", lastError() + " for the surfaceless platform (no Mesa EGL vendor?)");
    }
    Displays& known = displays();
    // Held until create() returns. destroy() takes the same non-recursive mutex, so the failure
    // paths below must not call it; they leave what was made in the members for a later destroy().
    std::lock_guard<std::mutex> hold(known.lock);
    if (initialisedByAnAncestor(known, display)) {
        display = softwareDeviceDisplay(getPlatformDisplay);
        // The software display can be inherited too. If process 100 used the surfaceless display
        // and its child 101 the software one, a grandchild 102 finds both recorded by ancestors
        // and is refused. A second context in 101 passes, because that entry carries its own
        // process id.
        if (display == EGL_NO_DISPLAY || initialisedByAnAncestor(known, display)) {
            return fail(error, "eglInitialize",
                        "this process was forked from one that had made EGL contexts, whose displays cannot be "
                        "used after fork (the driver's threads stay behind), and EGL offers no other display");
        }
    }
    if (!initialise(known, display)) {
        return fail(error, "eglInitialize",
                    lastError() + " on the surfaceless display (Mesa found no usable driver: is the "
                                  "Debian package libgl1-mesa-dri installed?)");
    }
    // Display, owner and count are set together, before the steps that can still fail: destroy()
    // lowers the count exactly when display_ is set.
    display_ = display;
    owner_ = getpid();
    ++known.live;
    // The bound API is per-thread state that starts as OpenGL ES, and eglCreateContext makes a
    // context for whichever API is bound.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return fail(error, "eglBindAPI", lastError() + " (this EGL offers OpenGL ES only, not desktop OpenGL)");
    }

    // Colour, depth, stencil and sample sizes are minimums, so deeper configs can match as well.
    // With samples = 4 the list asks for one sample buffer and 4 samples; with 0 it asks for 0 and
    // 0.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, options.depthBits, EGL_STENCIL_SIZE, options.stencilBits,
                                    EGL_SAMPLE_BUFFERS, options.samples ? 1 : 0, EGL_SAMPLES, options.samples,
                                    EGL_NONE};
    EGLint count = 0;
    std::vector<EGLConfig> configs(256);
    // Finding no match is not an EGL error: the call succeeds with count 0, so both are tested.
    // count never exceeds the 256 slots passed in.
    if (!eglChooseConfig(display, configAttribs, configs.data(), static_cast<EGLint>(configs.size()), &count) ||
        count == 0) {
        return fail(error, "eglChooseConfig", "no pbuffer config for desktop OpenGL with " + bufferText(options));
    }
    // EGL sorts deeper colour first; a test reads back 8 bits a channel.
    EGLConfig config = configs[0];
    // Takes the first config with exactly 8 bits in all four channels, keeping EGL's order among
    // those. One with 16 bits a channel may be sorted first and is passed over; configs[0] remains
    // only if no exact match exists.
    for (EGLint i = 0; i < count; ++i) {
        EGLint red = 0, green = 0, blue = 0, alpha = 0;
        eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
        eglGetConfigAttrib(display, configs[i], EGL_ALPHA_SIZE, &alpha);
        if (red == 8 && green == 8 && blue == 8 && alpha == 8) {
            config = configs[i];
            break;
        }
    }

    const EGLint surfaceAttribs[] = {EGL_WIDTH, options.width, EGL_HEIGHT, options.height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface_ == EGL_NO_SURFACE) {
        return fail(error, "eglCreatePbufferSurface",
                    lastError() + " for " + sizeText(options) + " (too large for the driver?)");
    }
    std::vector<EGLint> contextAttribs;
    // A request for 3.3 core yields major 3, minor 3 and the core bit. Without a version the list
    // holds only EGL_NONE, which leaves the choice to the driver.
    if (asksForVersion(options)) {
        contextAttribs = {EGL_CONTEXT_MAJOR_VERSION, requestedMajor(options),
                          EGL_CONTEXT_MINOR_VERSION, requestedMinor(options),
                          EGL_CONTEXT_OPENGL_PROFILE_MASK,
                          options.coreProfile ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                              : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT};
    }
    contextAttribs.push_back(EGL_NONE);
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs.data());
    if (context_ == EGL_NO_CONTEXT) {
        return fail(error, "eglCreateContext",
                    lastError() + " (the driver offers no " + versionText(options) + " context)");
    }
    return true;
}

bool EglContext::makeCurrent(std::string& error) {
    if (inherited()) {
        return fail(error, "eglMakeCurrent", "the context was made in the process this one was forked from");
    }
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
        return fail(error, "eglMakeCurrent", lastError() + ": the context could not be made current");
    }
    return true;
}

// made() has to be tested: with nothing current, eglGetCurrentContext() returns EGL_NO_CONTEXT,
// which would equal an unset context_.
bool EglContext::isCurrent() const { return made() && !inherited() && eglGetCurrentContext() == context_; }

void EglContext::release() {
    // Does nothing when another context is current, so code sharing the thread keeps its own.
    if (isCurrent()) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void releaseEglAtUnload() {
    Displays*& pointer = displaysPointer();
    {
        std::lock_guard<std::mutex> hold(pointer->lock);
        // While a binding is live, the displays and the record both stay as they are.
        if (pointer->live > 0) return;
        for (const Displays::Initialised& entry : pointer->initialised) {
            // A display with a context current here is in use by other code.
            if (entry.process == getpid() && eglGetCurrentDisplay() != entry.display) eglTerminate(entry.display);
        }
    }
    // Done after the block above, because the lock guard must let go of the mutex before the
    // object holding it is deleted.
    delete pointer;
    pointer = nullptr;
}

void* EglContext::procAddress(const char* name) const {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool EglContext::inherited() const { return owner_ != getpid(); }

void EglContext::destroy() {
    // Covers a create() that never got a display and a repeated destroy(), neither of which may
    // lower the count.
    if (display_ == EGL_NO_DISPLAY) return;
    // A copy that a forked child inherited belongs to the parent's display.
    if (!inherited()) {
        // EGL defers destroying a context that is still current, so it is unbound first.
        release();
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        // The display stays initialised: Mesa shares it between the process's
        // contexts; the library's unloading terminates it.
        Displays& known = displays();
        std::lock_guard<std::mutex> hold(known.lock);
        --known.live;
    }
    // Reset in an inherited copy too, so that made() turns false and a further destroy() returns
    // at once.
    display_ = EGL_NO_DISPLAY;
    surface_ = EGL_NO_SURFACE;
    context_ = EGL_NO_CONTEXT;
}

namespace {

std::string refusal(const HeadlessContext::Options& options) {
    return options.window ? "a window needs GLX (set glx too)" : "";
}

std::string description(const HeadlessContext::Options& options) { return "EGL surfaceless pbuffer " + sizeText(options); }

std::unique_ptr<HeadlessBinding> make() { return std::make_unique<EglContext>(); }

bool anyCurrent() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

bool releaseCurrent() {
    // Unlike EglContext::release(), this unbinds whatever EGL context the thread has, whoever made
    // it.
    if (anyCurrent()) eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // Asks EGL again instead of relying on the call's result, so false means that a context is
    // still current.
    return !anyCurrent();
}

// Captures the thread's present binding by value. The returned function must run on the same
// thread while those handles are still valid. If nothing was current it does nothing, so it does
// not unbind a context made current in between.
CurrentRestorer currentRestorer() {
    const EGLContext context = eglGetCurrentContext();
    if (context == EGL_NO_CONTEXT) return [] {};
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface draw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface read = eglGetCurrentSurface(EGL_READ);
    return [=] { eglMakeCurrent(display, draw, read, context); };
}

}  // namespace

// The entries are matched to BindingKind's fields by position, so their order matters.
const BindingKind eglBinding = {"an EGL context", refusal, description, make, releaseCurrent, currentRestorer};

}  // namespace qvGL::detail

// SPDX-License-Identifier: MIT
// A desktop GL context on a GLX pbuffer, or an unmapped double-buffered X
// window, of an X display.
#include "Binding.h"
#include "Unload.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <link.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace qvGL::detail {
namespace {

class GlxContext final : public HeadlessBinding {
public:
    ~GlxContext() override { destroy(); }

    bool create(const HeadlessContext::Options& options, std::string& error) override;
    bool makeCurrent(std::string& error) override;
    bool isCurrent() const override;
    void release() override;
    void destroy() override;
    bool made() const override { return context_ != nullptr; }
    void* procAddress(const char* name) const override;

private:
    bool inherited() const;

    pid_t owner_ = 0;  // the process that made it
    bool window_ = false;
    Display* display_ = nullptr;
    GLXContext context_ = nullptr;
    GLXDrawable drawable_ = 0;  // GLX pbuffer or GLX window
    Window xWindow_ = 0;        // the X window behind a GLX window
    Colormap colormap_ = 0;
};

// Every X and GLX call this binding makes. They are looked up when a GLX
// context is first asked for, so that the library needs no X library to
// load and EGL contexts work on machines without X.
#define QVGL_X11_CALLS(call) \
    call(XOpenDisplay) call(XCloseDisplay) call(XSync) call(XSetErrorHandler) call(XGetErrorText) call(XFree) \
    call(XCreateColormap) call(XFreeColormap) call(XCreateWindow) call(XDestroyWindow)
#define QVGL_GLX_CALLS(call) \
    call(glXQueryExtension) call(glXQueryExtensionsString) call(glXChooseFBConfig) call(glXGetFBConfigAttrib) \
    call(glXGetVisualFromFBConfig) call(glXGetProcAddressARB) call(glXCreateNewContext) call(glXDestroyContext) \
    call(glXCreatePbuffer) call(glXDestroyPbuffer) call(glXCreateWindow) call(glXDestroyWindow) \
    call(glXMakeContextCurrent) call(glXGetCurrentContext) call(glXGetCurrentDisplay) \
    call(glXGetCurrentDrawable) call(glXGetCurrentReadDrawable)

struct GlxCalls {
#define QVGL_DECLARE_CALL(name) decltype(&::name) name = nullptr;
    QVGL_X11_CALLS(QVGL_DECLARE_CALL)
    QVGL_GLX_CALLS(QVGL_DECLARE_CALL)
#undef QVGL_DECLARE_CALL
};

// The libraries are tried in this order; a GLX library the process has
// loaded already comes first, so that the calls reach the GLX it uses.
constexpr const char* kX11Library = "libX11.so.6";
constexpr const char* kGlxLibraries[] = {"libGLX.so.0", "libGL.so.1"};

struct GlxLibraries {
    std::mutex lock;
    bool loaded = false;
    void* x11 = nullptr;
    void* glx = nullptr;
    GlxCalls calls;
    std::string absence;  // why loading failed, once it has
};

// Not destroyed at exit (a thread may still release its context then); freed
// when the library is unloaded.
GlxLibraries*& librariesPointer() {
    static GlxLibraries* made = new GlxLibraries;
    return made;
}
GlxLibraries& libraries() { return *librariesPointer(); }

void* openGlx(int mode) {
    for (const char* name : kGlxLibraries) {
        if (void* handle = dlopen(name, mode)) return handle;
    }
    return nullptr;
}

std::string dlerrorText() {
    const char* text = dlerror();
    return text ? text : "unknown reason";
}

// Fills the table; false with `absence` set when a library or call is missing.
bool load(GlxLibraries& from) {
    dlerror();
    from.x11 = dlopen(kX11Library, RTLD_NOW | RTLD_LOCAL);
    if (!from.x11) {
        from.absence = std::string(kX11Library) + " cannot be loaded (" + dlerrorText() + ")";
        return false;
    }
    from.glx = openGlx(RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!from.glx) from.glx = openGlx(RTLD_NOW | RTLD_LOCAL);
    if (!from.glx) {
        from.absence = "neither libGLX.so.0 nor libGL.so.1 can be loaded (" + dlerrorText() + ")";
        return false;
    }
    const char* missing = nullptr;
#define QVGL_LOOK_UP(library, name)                                                  \
    from.calls.name = reinterpret_cast<decltype(&::name)>(dlsym(from.library, #name)); \
    if (!from.calls.name && !missing) missing = #name;
#define QVGL_LOOK_UP_X11(name) QVGL_LOOK_UP(x11, name)
#define QVGL_LOOK_UP_GLX(name) QVGL_LOOK_UP(glx, name)
    QVGL_X11_CALLS(QVGL_LOOK_UP_X11)
    QVGL_GLX_CALLS(QVGL_LOOK_UP_GLX)
#undef QVGL_LOOK_UP_GLX
#undef QVGL_LOOK_UP_X11
#undef QVGL_LOOK_UP
    if (missing) {
        from.absence = std::string("the X or GLX library lacks ") + missing;
        return false;
    }
    return true;
}

// The calls, loading the libraries on first use; null with `why` set when
// they are not there.
const GlxCalls* loadCalls(std::string* why) {
    GlxLibraries& from = libraries();
    std::lock_guard<std::mutex> hold(from.lock);
    if (!from.loaded && from.absence.empty()) {
        from.loaded = load(from);
        if (!from.loaded) {
            if (from.glx) dlclose(from.glx);
            if (from.x11) dlclose(from.x11);
            from.glx = from.x11 = nullptr;
        }
    }
    if (!from.loaded && why) *why = from.absence;
    return from.loaded ? &from.calls : nullptr;
}

// Whether the process has loaded a GLX library. Asked at every makeCurrent
// of an EGL context, so it reads the loader's list of objects, and only
// when that changed, instead of dlopen(RTLD_NOLOAD), which searches the
// library path for a name that is not loaded (about 100 us).
bool glxLoadedInProcess() {
    struct Scan {
        unsigned long long adds = 0;
        unsigned long long subs = 0;
        bool found = false;
    };
    static std::mutex lock;
    static Scan last{~0ull, ~0ull, false};
    std::lock_guard<std::mutex> hold(lock);
    Scan scan;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* into = static_cast<Scan*>(data);
            if (into->adds == 0 && into->subs == 0) {
                into->adds = info->dlpi_adds;
                into->subs = info->dlpi_subs;
                if (into->adds == last.adds && into->subs == last.subs) {
                    into->found = last.found;
                    return 1;
                }
            }
            const char* slash = std::strrchr(info->dlpi_name, '/');
            const char* name = slash ? slash + 1 : info->dlpi_name;
            for (const char* glx : kGlxLibraries) {
                if (std::strcmp(name, glx) == 0) into->found = true;
            }
            return 0;
        },
        &scan);
    last = scan;
    return scan.found;
}

// The calls once a GLX context has been made, or while the process has a GLX
// library of its own; null otherwise (then no GLX context can be current).
const GlxCalls* callsIfPresent() {
    {
        GlxLibraries& from = libraries();
        std::lock_guard<std::mutex> hold(from.lock);
        if (from.loaded) return &from.calls;
    }
    if (!glxLoadedInProcess()) return nullptr;
    return loadCalls(nullptr);
}

// Only reached once a context exists, so the table is loaded.
const GlxCalls& calls() { return *callsIfPresent(); }

// One X connection per display name for the process, closed only when the
// library is unloaded: closing it unloads the driver, which hides the
// driver's own exit-time allocations from leak reports and breaks GLX
// contexts made later on that display. A forked child opens its own: two
// processes on one connection corrupt each other's requests.
struct Connections {
    std::mutex lock;
    pid_t process = 0;
    std::map<std::string, Display*> displays;
    int live = 0;  // GLX contexts made and not yet destroyed
};

Connections*& connectionsPointer() {
    static Connections* connections = new Connections;
    return connections;
}
Connections& connections() { return *connectionsPointer(); }

// Forgets the connections of the process this one was forked from; they
// are left open for the parent, not closed.
void dropParentConnections(Connections& shared) {
    if (shared.process == getpid()) return;
    shared.displays.clear();
    shared.live = 0;
    shared.process = getpid();
}

// This library's GLX context current on the thread. After fork, the driver
// still holds the parent's one as current in the child (glvnd forgets it) and
// unbinds it, on the parent's X connection, when another is made current.
// The process that made it, or 0 when none of this library's is current.
thread_local pid_t currentMadeIn = 0;

bool parentContextCurrent() { return currentMadeIn != 0 && currentMadeIn != getpid(); }

constexpr const char* kParentContextCurrent =
    "this process was forked while a GLX context was current on this thread, and the driver would write on the "
    "parent's X connection (release the context before forking, or use another thread)";

Display* sharedDisplay(const std::string& name) {
    Connections& shared = connections();
    std::lock_guard<std::mutex> hold(shared.lock);
    dropParentConnections(shared);
    auto found = shared.displays.find(name);
    if (found != shared.displays.end()) return found->second;
    Display* display = calls().XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display) shared.displays.emplace(name, display);
    return display;
}

// While alive, X protocol errors are recorded instead of ending the process
// (Xlib's default handler exits), so a refused context or pbuffer becomes an
// error message. The handler is process-wide, so only one is live at a time.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display) : display_(display) {
        mutex().lock();
        calls().XSync(display_, False);
        errorCode() = 0;
        previous_ = calls().XSetErrorHandler(&XErrorTrap::record);
    }
    ~XErrorTrap() {
        calls().XSync(display_, False);
        calls().XSetErrorHandler(previous_);
        mutex().unlock();
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The first error since the trap was set, after a round trip; 0 if none.
    int error() {
        calls().XSync(display_, False);
        return errorCode();
    }
    std::string errorText() {
        char text[128] = "";
        calls().XGetErrorText(display_, errorCode(), text, sizeof text);
        return text;
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& errorCode() {
        static int code = 0;
        return code;
    }
    static int record(Display*, XErrorEvent* event) {
        if (!errorCode()) errorCode() = event->error_code;
        return 0;
    }
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// The display asked for, as errors and descriptions name it.
std::string displayName(const HeadlessContext::Options& options) {
    return options.display.empty() ? "$DISPLAY" : options.display;
}

// Eight bits a channel, on a visual as deep as the four channels: Mesa's
// software GLX makes a pbuffer as deep as its channels and draws it with
// images as deep as its visual, which the X server refuses when the two
// differ (and Xlib's default handler then ends the process).
GLXFBConfig chooseConfig(Display* display, GLXFBConfig* configs, int count) {
    const GlxCalls& x = calls();
    for (int i = 0; i < count; ++i) {
        int red = 0, green = 0, blue = 0, alpha = 0;
        x.glXGetFBConfigAttrib(display, configs[i], GLX_RED_SIZE, &red);
        x.glXGetFBConfigAttrib(display, configs[i], GLX_GREEN_SIZE, &green);
        x.glXGetFBConfigAttrib(display, configs[i], GLX_BLUE_SIZE, &blue);
        x.glXGetFBConfigAttrib(display, configs[i], GLX_ALPHA_SIZE, &alpha);
        if (red != 8 || green != 8 || blue != 8 || alpha != 8) continue;
        XVisualInfo* visual = x.glXGetVisualFromFBConfig(display, configs[i]);
        const bool matching = !visual || visual->depth == red + green + blue + alpha;
        if (visual) x.XFree(visual);
        if (matching) return configs[i];
    }
    return configs[0];
}

}  // namespace

bool GlxContext::create(const HeadlessContext::Options& options, std::string& error) {
    std::string absence;
    if (!loadCalls(&absence)) {
        return fail(error, "GLX is absent",
                    absence + " (install the Debian packages libx11-6 and libglx0 for GLX, or leave glx unset "
                              "for an EGL context, which needs no X library)");
    }
    const std::string where = displayName(options);
    const char* displayVariable = std::getenv("DISPLAY");
    if (options.display.empty() && (!displayVariable || !*displayVariable)) {
        return fail(error, "XOpenDisplay", "$DISPLAY is not set (run under an X server, for example with xvfb-run)");
    }
    // Any driver call on this thread would also flush the parent's context on the parent's connection.
    if (parentContextCurrent()) return fail(error, "GLX after fork", kParentContextCurrent);
    const GlxCalls& x = calls();
    Display* display = sharedDisplay(options.display);
    if (!display) {
        return fail(error, "XOpenDisplay",
                    "cannot open the X display " + where + " (no X server there: start one, for example Xvfb)");
    }
    display_ = display;
    owner_ = getpid();
    window_ = options.window;
    {
        Connections& shared = connections();
        std::lock_guard<std::mutex> hold(shared.lock);
        ++shared.live;
    }
    int errorBase = 0, eventBase = 0;
    if (!x.glXQueryExtension(display, &errorBase, &eventBase)) {
        return fail(error, "glXQueryExtension", "the X server on " + where + " has no GLX extension");
    }
    const int drawableType = options.window ? GLX_WINDOW_BIT : GLX_PBUFFER_BIT;
    const int attribs[] = {GLX_DRAWABLE_TYPE, drawableType, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                           GLX_DOUBLEBUFFER, options.window ? True : static_cast<int>(GLX_DONT_CARE),
                           GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                           GLX_DEPTH_SIZE, options.depthBits, GLX_STENCIL_SIZE, options.stencilBits,
                           GLX_SAMPLE_BUFFERS, options.samples ? 1 : 0, GLX_SAMPLES, options.samples,
                           None};
    int count = 0;
    GLXFBConfig* configs = x.glXChooseFBConfig(display, DefaultScreen(display), attribs, &count);
    if (!configs || count == 0) {
        if (configs) x.XFree(configs);
        return fail(error, "glXChooseFBConfig",
                    std::string("no ") + (options.window ? "window" : "pbuffer") + " config on " + where +
                        " with " + bufferText(options));
    }
    const GLXFBConfig config = chooseConfig(display, configs, count);
    x.XFree(configs);

    XErrorTrap trap(display);
    GLXContext context = nullptr;
    if (asksForVersion(options)) {
        auto createContextAttribs = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
            x.glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
        if (!createContextAttribs ||
            !hasWord(x.glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_ARB_create_context")) {
            return fail(error, "glXCreateContextAttribsARB",
                        "GLX on " + where + " lacks GLX_ARB_create_context, so no version can be asked for");
        }
        const int contextAttribs[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, requestedMajor(options),
                                      GLX_CONTEXT_MINOR_VERSION_ARB, requestedMinor(options),
                                      GLX_CONTEXT_PROFILE_MASK_ARB,
                                      options.coreProfile ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB
                                                          : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
                                      None};
        context = createContextAttribs(display, config, nullptr, True, contextAttribs);
    } else {
        context = x.glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    }
    if (!context || trap.error()) {
        const std::string xError = trap.error() ? " (X error: " + trap.errorText() + ")" : "";
        if (context) x.glXDestroyContext(display, context);
        return fail(error, asksForVersion(options) ? "glXCreateContextAttribsARB" : "glXCreateNewContext",
                    "the driver offers no " + versionText(options) + " context on " + where + xError);
    }
    context_ = context;

    if (options.window) {
        XVisualInfo* visual = x.glXGetVisualFromFBConfig(display, config);
        if (!visual) return fail(error, "glXGetVisualFromFBConfig", "the window config has no X visual");
        const Window root = RootWindow(display, visual->screen);
        colormap_ = x.XCreateColormap(display, root, visual->visual, AllocNone);
        XSetWindowAttributes windowAttribs = {};
        windowAttribs.colormap = colormap_;
        xWindow_ = x.XCreateWindow(display, root, 0, 0, static_cast<unsigned>(options.width),
                                   static_cast<unsigned>(options.height), 0, visual->depth, InputOutput,
                                   visual->visual, CWColormap | CWBorderPixel, &windowAttribs);
        x.XFree(visual);
        if (trap.error()) {
            return fail(error, "XCreateWindow",
                        "the X server refused a " + sizeText(options) + " window (" + trap.errorText() + ")");
        }
        drawable_ = x.glXCreateWindow(display, config, xWindow_, nullptr);
        if (!drawable_ || trap.error()) {
            drawable_ = 0;
            return fail(error, "glXCreateWindow", "the X window could not be drawn into with GLX");
        }
    } else {
        const int pbufferAttribs[] = {GLX_PBUFFER_WIDTH, options.width, GLX_PBUFFER_HEIGHT, options.height, None};
        drawable_ = x.glXCreatePbuffer(display, config, pbufferAttribs);
        if (!drawable_ || trap.error()) {
            const std::string xError = trap.error() ? " (X error: " + trap.errorText() + ")" : "";
            drawable_ = 0;
            return fail(error, "glXCreatePbuffer", "no " + sizeText(options) + " pbuffer" + xError);
        }
    }
    return true;
}

bool GlxContext::makeCurrent(std::string& error) {
    if (inherited()) {
        return fail(error, "glXMakeContextCurrent", "the context was made in the process this one was forked from");
    }
    if (parentContextCurrent()) return fail(error, "glXMakeContextCurrent", kParentContextCurrent);
    if (!calls().glXMakeContextCurrent(display_, drawable_, drawable_, context_)) {
        return fail(error, "glXMakeContextCurrent", "the context could not be made current");
    }
    currentMadeIn = owner_;
    return true;
}

bool GlxContext::isCurrent() const { return made() && !inherited() && calls().glXGetCurrentContext() == context_; }

bool GlxContext::inherited() const { return owner_ != getpid(); }

void GlxContext::release() {
    if (!isCurrent()) return;
    calls().glXMakeContextCurrent(display_, None, None, nullptr);
    currentMadeIn = 0;
}

void releaseGlxAtUnload() {
    Connections*& shared = connectionsPointer();
    GlxLibraries*& from = librariesPointer();
    {
        std::lock_guard<std::mutex> hold(shared->lock);
        if (shared->live > 0) return;
        if (shared->process == getpid()) {
            for (const auto& entry : shared->displays) from->calls.XCloseDisplay(entry.second);
        }
    }
    delete shared;
    shared = nullptr;
    if (from->glx) dlclose(from->glx);
    if (from->x11) dlclose(from->x11);
    delete from;
    from = nullptr;
}

void* GlxContext::procAddress(const char* name) const {
    return reinterpret_cast<void*>(calls().glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

void GlxContext::destroy() {
    if (!display_) return;
    // A copy that a forked child inherited lives on the parent's connection.
    if (inherited()) {
        display_ = nullptr;
        context_ = nullptr;
        drawable_ = xWindow_ = colormap_ = 0;
        return;
    }
    {
        Connections& shared = connections();
        std::lock_guard<std::mutex> hold(shared.lock);
        --shared.live;
    }
    const GlxCalls& x = calls();
    Display* display = display_;
    release();
    if (context_) x.glXDestroyContext(display, context_);
    if (drawable_) {
        if (window_) x.glXDestroyWindow(display, drawable_);
        else x.glXDestroyPbuffer(display, drawable_);
    }
    if (xWindow_) x.XDestroyWindow(display, xWindow_);
    if (colormap_) x.XFreeColormap(display, colormap_);
    x.XSync(display, False);
    display_ = nullptr;
    context_ = nullptr;
    drawable_ = xWindow_ = colormap_ = 0;
}

namespace {

std::string refusal(const HeadlessContext::Options&) { return {}; }

std::string description(const HeadlessContext::Options& options) {
    return (options.window ? "GLX window " : "GLX pbuffer ") + sizeText(options) + " on " + displayName(options);
}

std::unique_ptr<HeadlessBinding> make() { return std::make_unique<GlxContext>(); }

bool releaseCurrent() {
    const GlxCalls* x = callsIfPresent();
    if (!x) return true;
    if (parentContextCurrent()) return false;
    if (x->glXGetCurrentContext()) x->glXMakeContextCurrent(x->glXGetCurrentDisplay(), None, None, nullptr);
    currentMadeIn = 0;
    return !x->glXGetCurrentContext();
}

CurrentRestorer currentRestorer() {
    const GlxCalls* x = callsIfPresent();
    const GLXContext context = x ? x->glXGetCurrentContext() : nullptr;
    if (!context) return [] {};
    Display* display = x->glXGetCurrentDisplay();
    const GLXDrawable draw = x->glXGetCurrentDrawable();
    const GLXDrawable read = x->glXGetCurrentReadDrawable();
    return [=] { x->glXMakeContextCurrent(display, draw, read, context); };
}

}  // namespace

const BindingKind glxBinding = {"a GLX context", refusal, description, make, releaseCurrent, currentRestorer};

}  // namespace qvGL::detail

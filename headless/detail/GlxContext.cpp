#include "GlxContext.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace qvGL::detail {
namespace {

// Every X and GLX call this binding makes, in one place.
struct GlxCalls {
    decltype(&::XOpenDisplay) XOpenDisplay = &::XOpenDisplay;
    decltype(&::XSync) XSync = &::XSync;
    decltype(&::XSetErrorHandler) XSetErrorHandler = &::XSetErrorHandler;
    decltype(&::XGetErrorText) XGetErrorText = &::XGetErrorText;
    decltype(&::XFree) XFree = &::XFree;
    decltype(&::XCreateColormap) XCreateColormap = &::XCreateColormap;
    decltype(&::XFreeColormap) XFreeColormap = &::XFreeColormap;
    decltype(&::XCreateWindow) XCreateWindow = &::XCreateWindow;
    decltype(&::XDestroyWindow) XDestroyWindow = &::XDestroyWindow;
    decltype(&::glXQueryExtension) glXQueryExtension = &::glXQueryExtension;
    decltype(&::glXQueryExtensionsString) glXQueryExtensionsString = &::glXQueryExtensionsString;
    decltype(&::glXChooseFBConfig) glXChooseFBConfig = &::glXChooseFBConfig;
    decltype(&::glXGetFBConfigAttrib) glXGetFBConfigAttrib = &::glXGetFBConfigAttrib;
    decltype(&::glXGetVisualFromFBConfig) glXGetVisualFromFBConfig = &::glXGetVisualFromFBConfig;
    decltype(&::glXGetProcAddressARB) glXGetProcAddressARB = &::glXGetProcAddressARB;
    decltype(&::glXCreateNewContext) glXCreateNewContext = &::glXCreateNewContext;
    decltype(&::glXDestroyContext) glXDestroyContext = &::glXDestroyContext;
    decltype(&::glXCreatePbuffer) glXCreatePbuffer = &::glXCreatePbuffer;
    decltype(&::glXDestroyPbuffer) glXDestroyPbuffer = &::glXDestroyPbuffer;
    decltype(&::glXCreateWindow) glXCreateWindow = &::glXCreateWindow;
    decltype(&::glXDestroyWindow) glXDestroyWindow = &::glXDestroyWindow;
    decltype(&::glXMakeContextCurrent) glXMakeContextCurrent = &::glXMakeContextCurrent;
    decltype(&::glXGetCurrentContext) glXGetCurrentContext = &::glXGetCurrentContext;
    decltype(&::glXGetCurrentDisplay) glXGetCurrentDisplay = &::glXGetCurrentDisplay;
};

const GlxCalls& calls() {
    static const GlxCalls table;
    return table;
}

// One X connection per display name for the process, never closed: closing
// it unloads the driver, which hides the driver's own exit-time allocations
// from leak reports and breaks GLX contexts made later on that display.
Display* sharedDisplay(const std::string& name) {
    static std::mutex lock;
    static std::map<std::string, Display*> displays;
    std::lock_guard<std::mutex> hold(lock);
    auto found = displays.find(name);
    if (found != displays.end()) return found->second;
    Display* display = calls().XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display) displays.emplace(name, display);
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
    const std::string where = options.display.empty() ? "$DISPLAY" : options.display;
    const char* displayVariable = std::getenv("DISPLAY");
    if (options.display.empty() && (!displayVariable || !*displayVariable)) {
        return fail(error, "XOpenDisplay", "$DISPLAY is not set (run under an X server, for example with xvfb-run)");
    }
    const GlxCalls& x = calls();
    Display* display = sharedDisplay(options.display);
    if (!display) {
        return fail(error, "XOpenDisplay",
                    "cannot open the X display " + where + " (no X server there: start one, for example Xvfb)");
    }
    display_ = display;
    window_ = options.window;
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
    if (!calls().glXMakeContextCurrent(static_cast<Display*>(display_), drawable_, drawable_,
                                       static_cast<GLXContext>(context_))) {
        return fail(error, "glXMakeContextCurrent", "the context could not be made current");
    }
    return true;
}

bool GlxContext::isCurrent() const { return made() && calls().glXGetCurrentContext() == context_; }

void GlxContext::release() {
    if (isCurrent()) calls().glXMakeContextCurrent(static_cast<Display*>(display_), None, None, nullptr);
}

void GlxContext::releaseCurrent() {
    const GlxCalls& x = calls();
    if (x.glXGetCurrentContext()) x.glXMakeContextCurrent(x.glXGetCurrentDisplay(), None, None, nullptr);
}

void GlxContext::destroy() {
    if (!display_) return;
    const GlxCalls& x = calls();
    Display* display = static_cast<Display*>(display_);
    release();
    if (context_) x.glXDestroyContext(display, static_cast<GLXContext>(context_));
    if (drawable_) {
        if (window_) x.glXDestroyWindow(display, drawable_);
        else x.glXDestroyPbuffer(display, drawable_);
    }
    if (xWindow_) x.XDestroyWindow(display, xWindow_);
    if (colormap_) x.XFreeColormap(display, colormap_);
    x.XSync(display, False);
    display_ = context_ = nullptr;
    drawable_ = xWindow_ = colormap_ = 0;
}

}  // namespace qvGL::detail

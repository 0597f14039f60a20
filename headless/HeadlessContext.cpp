#include <qvGL/headless/HeadlessContext.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace qvGL {
namespace {

bool hasWord(const char* list, const char* word) {
    if (!list) return false;
    const size_t length = std::strlen(word);
    for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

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

std::string versionText(const HeadlessContext::Options& options) {
    std::string text = "OpenGL ";
    if (options.majorVersion > 0) {
        text += std::to_string(options.majorVersion) + "." + std::to_string(options.minorVersion) + " ";
    }
    return text + (options.coreProfile ? "core-profile" : "compatibility-profile");
}

// What the config must have, as a phrase for an error.
std::string bufferText(const HeadlessContext::Options& options, int depth, int stencil) {
    std::string text = "RGBA8";
    if (depth) text += ", " + std::to_string(depth) + " depth bits";
    if (stencil) text += ", " + std::to_string(stencil) + " stencil bits";
    if (options.samples) text += ", " + std::to_string(options.samples) + " samples";
    return text;
}

// The version attributes are only sent when asked for, so that a default
// context is exactly what the driver gives without them.
bool asksForVersion(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 || options.coreProfile;
}
int requestedMajor(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 ? options.majorVersion : 3;
}
int requestedMinor(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 ? options.minorVersion : 2;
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
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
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
        XSync(display_, False);
        errorCode() = 0;
        previous_ = XSetErrorHandler(&XErrorTrap::record);
    }
    ~XErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
        mutex().unlock();
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The first error since the trap was set, after a round trip; 0 if none.
    int error() {
        XSync(display_, False);
        return errorCode();
    }
    std::string errorText() {
        char text[128] = "";
        XGetErrorText(display_, errorCode(), text, sizeof text);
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

}  // namespace

HeadlessContext::HeadlessContext() : HeadlessContext(Options()) {}

HeadlessContext::HeadlessContext(const Options& options) : options_(options) {
    if (options_.depthStencil) {
        if (options_.depthBits < 24) options_.depthBits = 24;
        if (options_.stencilBits < 8) options_.stencilBits = 8;
    }
    if (options_.width <= 0 || options_.height <= 0) {
        fail("options", "the size " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                            " is not positive");
    } else if (options_.depthBits < 0 || options_.stencilBits < 0 || options_.samples < 0) {
        fail("options", "depth, stencil and sample counts must not be negative");
    } else if (options_.majorVersion < 0 || options_.minorVersion < 0 ||
               (options_.majorVersion == 0 && options_.minorVersion != 0)) {
        fail("options", "the version override " + std::to_string(options_.majorVersion) + "." +
                            std::to_string(options_.minorVersion) + " is not a version");
    } else if (options_.coreProfile && options_.majorVersion > 0 &&
               (options_.majorVersion < 3 || (options_.majorVersion == 3 && options_.minorVersion < 2))) {
        fail("options", "the core profile starts at OpenGL 3.2");
    } else if (options_.window && !options_.glx) {
        fail("options", "a window needs GLX (set glx too)");
    } else {
        valid_ = options_.glx ? createGLX() : createEGL();
    }
    if (!valid_) destroy();
}

HeadlessContext::~HeadlessContext() { destroy(); }

bool HeadlessContext::fail(const std::string& step, const std::string& what) {
    error_ = step + ": " + what;
    return false;
}

bool HeadlessContext::createEGL() {
    // Client extensions name the platforms; glvnd lists only those of its vendors.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasWord(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        // glvnd itself offers no platform; any platform there came from a vendor.
        const bool someVendor = hasWord(clientExtensions, "EGL_KHR_platform_x11") ||
                                hasWord(clientExtensions, "EGL_EXT_platform_x11") ||
                                hasWord(clientExtensions, "EGL_KHR_platform_gbm") ||
                                hasWord(clientExtensions, "EGL_KHR_platform_wayland");
        return fail("EGL surfaceless platform",
                    someVendor ? "EGL offers no EGL_MESA_platform_surfaceless (the EGL vendor installed has no "
                                 "surfaceless platform: install Mesa's, the Debian package libegl-mesa0)"
                               : "EGL offers no EGL_MESA_platform_surfaceless (no Mesa EGL vendor: install the "
                                 "Debian package libegl-mesa0, and check that __EGL_VENDOR_LIBRARY_FILENAMES does "
                                 "not point elsewhere)");
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        return fail("EGL surfaceless platform", "EGL lacks eglGetPlatformDisplayEXT (libEGL is too old)");
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        return fail("eglGetPlatformDisplayEXT", std::string(eglErrorName(eglGetError())) +
                                                    " for the surfaceless platform (no Mesa EGL vendor?)");
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        return fail("eglInitialize", std::string(eglErrorName(eglGetError())) +
                                         " on the surfaceless display (Mesa found no usable driver: is the "
                                         "Debian package libgl1-mesa-dri installed?)");
    }
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        return fail("eglBindAPI", std::string(eglErrorName(eglGetError())) +
                                      " (this EGL offers OpenGL ES only, not desktop OpenGL)");
    }

    const EGLint depth = options_.depthBits;
    const EGLint stencil = options_.stencilBits;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                    EGL_DEPTH_SIZE, depth, EGL_STENCIL_SIZE, stencil,
                                    EGL_SAMPLE_BUFFERS, options_.samples ? 1 : 0, EGL_SAMPLES, options_.samples,
                                    EGL_NONE};
    EGLint count = 0;
    std::vector<EGLConfig> configs(256);
    if (!eglChooseConfig(display, configAttribs, configs.data(), static_cast<EGLint>(configs.size()), &count) ||
        count == 0) {
        return fail("eglChooseConfig", "no pbuffer config for desktop OpenGL with " +
                                           bufferText(options_, depth, stencil));
    }
    // EGL sorts deeper colour first; a test reads back 8 bits a channel.
    EGLConfig config = configs[0];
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

    const EGLint surfaceAttribs[] = {EGL_WIDTH, options_.width, EGL_HEIGHT, options_.height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface_ == EGL_NO_SURFACE) {
        surface_ = nullptr;
        return fail("eglCreatePbufferSurface", std::string(eglErrorName(eglGetError())) + " for " +
                                                   std::to_string(options_.width) + "x" +
                                                   std::to_string(options_.height) + " (too large for the driver?)");
    }
    std::vector<EGLint> contextAttribs;
    if (asksForVersion(options_)) {
        contextAttribs = {EGL_CONTEXT_MAJOR_VERSION, requestedMajor(options_),
                          EGL_CONTEXT_MINOR_VERSION, requestedMinor(options_),
                          EGL_CONTEXT_OPENGL_PROFILE_MASK,
                          options_.coreProfile ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT
                                               : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT};
    }
    contextAttribs.push_back(EGL_NONE);
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs.data());
    if (context_ == EGL_NO_CONTEXT) {
        context_ = nullptr;
        return fail("eglCreateContext", std::string(eglErrorName(eglGetError())) + " (the driver offers no " +
                                            versionText(options_) + " context)");
    }
    return makeCurrent();
}

bool HeadlessContext::createGLX() {
    const std::string where = options_.display.empty() ? "$DISPLAY" : options_.display;
    const char* displayVariable = std::getenv("DISPLAY");
    if (options_.display.empty() && (!displayVariable || !*displayVariable)) {
        return fail("XOpenDisplay", "$DISPLAY is not set (run under an X server, for example with xvfb-run)");
    }
    Display* display = sharedDisplay(options_.display);
    if (!display) {
        return fail("XOpenDisplay", "cannot open the X display " + where +
                                        " (no X server there: start one, for example Xvfb)");
    }
    display_ = display;
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase)) {
        return fail("glXQueryExtension", "the X server on " + where + " has no GLX extension");
    }
    const int drawableType = options_.window ? GLX_WINDOW_BIT : GLX_PBUFFER_BIT;
    const int attribs[] = {GLX_DRAWABLE_TYPE, drawableType, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                           GLX_DOUBLEBUFFER, options_.window ? True : static_cast<int>(GLX_DONT_CARE),
                           GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                           GLX_DEPTH_SIZE, options_.depthBits, GLX_STENCIL_SIZE, options_.stencilBits,
                           GLX_SAMPLE_BUFFERS, options_.samples ? 1 : 0, GLX_SAMPLES, options_.samples,
                           None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attribs, &count);
    if (!configs || count == 0) {
        if (configs) XFree(configs);
        return fail("glXChooseFBConfig", std::string("no ") + (options_.window ? "window" : "pbuffer") +
                                             " config on " + where + " with " +
                                             bufferText(options_, options_.depthBits, options_.stencilBits));
    }
    // Eight bits a channel, on a visual as deep as the four channels: Mesa's
    // software GLX makes a pbuffer as deep as its channels and draws it with
    // images as deep as its visual, which the X server refuses when the two
    // differ (and Xlib's default handler then ends the process).
    GLXFBConfig config = configs[0];
    for (int i = 0; i < count; ++i) {
        int red = 0, green = 0, blue = 0, alpha = 0;
        glXGetFBConfigAttrib(display, configs[i], GLX_RED_SIZE, &red);
        glXGetFBConfigAttrib(display, configs[i], GLX_GREEN_SIZE, &green);
        glXGetFBConfigAttrib(display, configs[i], GLX_BLUE_SIZE, &blue);
        glXGetFBConfigAttrib(display, configs[i], GLX_ALPHA_SIZE, &alpha);
        if (red != 8 || green != 8 || blue != 8 || alpha != 8) continue;
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
        const bool matching = !visual || visual->depth == red + green + blue + alpha;
        if (visual) XFree(visual);
        if (matching) {
            config = configs[i];
            break;
        }
    }
    XFree(configs);

    XErrorTrap trap(display);
    if (asksForVersion(options_)) {
        auto createContextAttribs = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
        if (!createContextAttribs ||
            !hasWord(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_ARB_create_context")) {
            return fail("glXCreateContextAttribsARB",
                        "GLX on " + where + " lacks GLX_ARB_create_context, so no version can be asked for");
        }
        const int contextAttribs[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, requestedMajor(options_),
                                      GLX_CONTEXT_MINOR_VERSION_ARB, requestedMinor(options_),
                                      GLX_CONTEXT_PROFILE_MASK_ARB,
                                      options_.coreProfile ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB
                                                           : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
                                      None};
        context_ = createContextAttribs(display, config, nullptr, True, contextAttribs);
    } else {
        context_ = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
    }
    if (!context_ || trap.error()) {
        const std::string xError = trap.error() ? " (X error: " + trap.errorText() + ")" : "";
        if (context_) glXDestroyContext(display, static_cast<GLXContext>(context_));
        context_ = nullptr;
        return fail(asksForVersion(options_) ? "glXCreateContextAttribsARB" : "glXCreateNewContext",
                    "the driver offers no " + versionText(options_) + " context on " + where + xError);
    }

    if (options_.window) {
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
        if (!visual) return fail("glXGetVisualFromFBConfig", "the window config has no X visual");
        const Window root = RootWindow(display, visual->screen);
        colormap_ = XCreateColormap(display, root, visual->visual, AllocNone);
        XSetWindowAttributes windowAttribs = {};
        windowAttribs.colormap = colormap_;
        window_ = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(options_.width),
                                static_cast<unsigned>(options_.height), 0, visual->depth, InputOutput,
                                visual->visual, CWColormap | CWBorderPixel, &windowAttribs);
        XFree(visual);
        if (trap.error()) {
            return fail("XCreateWindow", "the X server refused a " + std::to_string(options_.width) + "x" +
                                             std::to_string(options_.height) + " window (" + trap.errorText() +
                                             ")");
        }
        drawable_ = glXCreateWindow(display, config, window_, nullptr);
        if (!drawable_ || trap.error()) {
            drawable_ = 0;
            return fail("glXCreateWindow", "the X window could not be drawn into with GLX");
        }
    } else {
        const int pbufferAttribs[] = {GLX_PBUFFER_WIDTH, options_.width, GLX_PBUFFER_HEIGHT, options_.height,
                                      None};
        drawable_ = glXCreatePbuffer(display, config, pbufferAttribs);
        if (!drawable_ || trap.error()) {
            const std::string xError = trap.error() ? " (X error: " + trap.errorText() + ")" : "";
            drawable_ = 0;
            return fail("glXCreatePbuffer", "no " + std::to_string(options_.width) + "x" +
                                                std::to_string(options_.height) + " pbuffer" + xError);
        }
    }
    return makeCurrent();
}

std::string HeadlessContext::description() const {
    std::string text;
    if (options_.glx) {
        text = options_.window ? "GLX window " : "GLX pbuffer ";
    } else {
        text = "EGL surfaceless pbuffer ";
    }
    text += std::to_string(options_.width) + "x" + std::to_string(options_.height);
    if (options_.glx) text += " on " + (options_.display.empty() ? std::string("$DISPLAY") : options_.display);
    return text;
}

bool HeadlessContext::makeCurrent() {
    if (!context_) {
        if (error_.empty()) error_ = "makeCurrent: the context was never made";
        return false;
    }
    bool ok = false;
    if (options_.glx) {
        ok = glXMakeContextCurrent(static_cast<Display*>(display_), drawable_, drawable_,
                                   static_cast<GLXContext>(context_));
    } else {
        ok = eglMakeCurrent(display_, surface_, surface_, context_);
    }
    if (!ok) {
        return fail(options_.glx ? "glXMakeContextCurrent" : "eglMakeCurrent",
                    options_.glx ? std::string("the context could not be made current")
                                 : std::string(eglErrorName(eglGetError())) + ": the context could not be made current");
    }
    return true;
}

bool HeadlessContext::isCurrent() const {
    if (!context_) return false;
    return options_.glx ? glXGetCurrentContext() == context_ : eglGetCurrentContext() == context_;
}

void HeadlessContext::releaseCurrent() {
    if (glXGetCurrentContext()) glXMakeContextCurrent(glXGetCurrentDisplay(), None, None, nullptr);
    if (eglGetCurrentContext()) eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void HeadlessContext::destroy() {
    if (!display_) return;
    if (options_.glx) {
        Display* display = static_cast<Display*>(display_);
        if (context_ && glXGetCurrentContext() == context_) glXMakeContextCurrent(display, None, None, nullptr);
        if (context_) glXDestroyContext(display, static_cast<GLXContext>(context_));
        if (drawable_) {
            if (options_.window) glXDestroyWindow(display, drawable_);
            else glXDestroyPbuffer(display, drawable_);
        }
        if (window_) XDestroyWindow(display, window_);
        if (colormap_) XFreeColormap(display, colormap_);
        XSync(display, False);
    } else {
        if (context_ && eglGetCurrentContext() == context_) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (context_) eglDestroyContext(display_, context_);
        if (surface_) eglDestroySurface(display_, surface_);
        // The display stays initialised: Mesa shares it between the process's contexts.
    }
    display_ = surface_ = context_ = nullptr;
    drawable_ = window_ = colormap_ = 0;
}

}  // namespace qvGL

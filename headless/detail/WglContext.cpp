// SPDX-License-Identifier: MIT
// A desktop GL context on a hidden window of the system opengl32.dll (WGL):
// the pixel format through WGL_ARB_pixel_format (depth, stencil, samples),
// the version and profile through WGL_ARB_create_context.
#include "Binding.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/wglext.h>

#include <cstdint>

namespace qvGL::detail {
namespace {

// Makes a desktop OpenGL context on a window that is never shown. create() first borrows a
// throw-away window and context to read the WGL extension functions, then builds the real window,
// sets a pixel format on its device context and creates the context there. The result is not
// current until makeCurrent() is called. Window, device context and context are kept in the
// members as they come into being, so destroy() can undo a create() that stopped halfway. The free
// functions at the end act on the calling thread's current context, whoever made it, and are
// gathered with the factory in wglBinding.
class WglContext final : public HeadlessBinding {
public:
    ~WglContext() override { destroy(); }

    bool create(const HeadlessContext::Options& options, std::string& error) override;
    bool makeCurrent(std::string& error) override;
    bool isCurrent() const override;
    void release() override;
    void destroy() override;
    bool made() const override { return context_ != nullptr; }
    // opengl32.dll's own export for OpenGL 1.1, wglGetProcAddress for the rest.
    void* procAddress(const char* name) const override;

private:
    // Filled in this order by create(); each stays null when an earlier step failed, and destroy()
    // tests each one separately.
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
};

// Must be called before any other Windows call, which could overwrite the thread's last error.
std::string windowsError() { return "Windows error " + std::to_string(GetLastError()); }

void* wglProcAddress(const char* name) {
    void* address = reinterpret_cast<void*>(wglGetProcAddress(name));
    // Some drivers answer a miss with a small number or -1 instead of null.
    const auto value = reinterpret_cast<std::intptr_t>(address);
    // The signed type lets an all-ones address compare as -1. An answer of 2, for example, becomes
    // null, while a real address passes through.
    return value >= -1 && value <= 3 ? nullptr : address;
}

HMODULE thisModule() {
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, which gives the DLL holding this code rather
    // than the executable. The reference count is left unchanged, so no FreeLibrary is owed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&thisModule), &module);
    return module;
}

constexpr const char* kWindowClass = "qvGLHeadlessWindow";

// Registered once a process; a class left by an earlier load of this DLL
// (DefWindowProcA lives in user32) serves as well.
bool registerWindowClass() {
    // The initialiser runs once, even with several threads calling, and its result is kept: a
    // failed registration is not tried again.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.style = CS_OWNDC;  // the device context the pixel format is set on stays the window's
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = thisModule();
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// A popup window, never shown: its client area is the whole window.
HWND makeWindow(int width, int height) {
    return CreateWindowExA(0, kWindowClass, "qvGL headless", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                           width, height, nullptr, nullptr, thisModule(), nullptr);
}

// Null options leave depth and stencil at zero, which is enough for the throw-away window. The
// real window passes its options when WGL_ARB_pixel_format is missing.
PIXELFORMATDESCRIPTOR basicFormat(const HeadlessContext::Options* options) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    format.cDepthBits = options ? static_cast<BYTE>(options->depthBits) : 0;
    format.cStencilBits = options ? static_cast<BYTE>(options->stencilBits) : 0;
    format.iLayerType = PFD_MAIN_PLANE;
    return format;
}

// The WGL extensions' functions, which wglGetProcAddress gives only while a
// context is current: read on a context of a throw-away window (a window's
// pixel format can be set only once).
struct WglExtensions {
    // A null pointer here means the extension was not listed or gave no address; the callers then
    // take the plain WGL path or refuse.
    PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormat = nullptr;
    PFNWGLGETPIXELFORMATATTRIBIVARBPROC pixelFormatAttribs = nullptr;
    PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = nullptr;
    // These two tell whether the profile mask and the sample attributes may appear in an attribute
    // list.
    bool profiles = false;
    bool multisample = false;
};

bool readExtensions(WglExtensions& found, std::string& error) {
    HWND window = makeWindow(16, 16);
    if (!window) return fail(error, "CreateWindowExA", windowsError() + " for the window that asks for WGL's extensions");
    HDC dc = GetDC(window);
    const PIXELFORMATDESCRIPTOR format = basicFormat(nullptr);
    const int index = ChoosePixelFormat(dc, &format);
    HGLRC context = nullptr;
    // Each step needs the one before it: a context can be created only once the device context has
    // a pixel format. The chain stops at the first failure, leaving context null, so the failure
    // branch has no context to delete.
    bool ok = index && SetPixelFormat(dc, index, &format) && (context = wglCreateContext(dc)) != nullptr;
    if (!ok) {
        fail(error, "wglCreateContext", windowsError() + " (opengl32.dll gives no OpenGL context on a window)");
    } else {
        // The caller's context is put back afterwards, with its device context.
        HGLRC previous = wglGetCurrentContext();
        HDC previousDc = wglGetCurrentDC();
        if (wglMakeCurrent(dc, context)) {
            auto extensionsString =
                reinterpret_cast<PFNWGLGETEXTENSIONSSTRINGARBPROC>(wglProcAddress("wglGetExtensionsStringARB"));
            const char* extensions = extensionsString ? extensionsString(dc) : nullptr;
            if (hasWord(extensions, "WGL_ARB_pixel_format")) {
                found.choosePixelFormat =
                    reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglProcAddress("wglChoosePixelFormatARB"));
                found.pixelFormatAttribs = reinterpret_cast<PFNWGLGETPIXELFORMATATTRIBIVARBPROC>(
                    wglProcAddress("wglGetPixelFormatAttribivARB"));
            }
            if (hasWord(extensions, "WGL_ARB_create_context")) {
                found.createContextAttribs =
                    reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(wglProcAddress("wglCreateContextAttribsARB"));
            }
            found.profiles = hasWord(extensions, "WGL_ARB_create_context_profile");
            found.multisample = hasWord(extensions, "WGL_ARB_multisample");
        } else {
            ok = fail(error, "wglMakeCurrent", windowsError() + " for the context that asks for WGL's extensions");
        }
        // Done before the delete, so that the temporary context is no longer current when it goes.
        if (previous) wglMakeCurrent(previousDc, previous);
        else wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return ok;
}

// A pixel format with at least the depth, stencil and samples asked for and
// exactly 8 bits a colour channel (a test reads back 8 bits a channel); 0 when none.
int choosePixelFormat(const WglExtensions& wgl, HDC dc, const HeadlessContext::Options& options) {
    if (!wgl.choosePixelFormat) {
        // PIXELFORMATDESCRIPTOR has no field for samples, so this path cannot honour a multisample
        // request.
        if (options.samples > 0) return 0;
        const PIXELFORMATDESCRIPTOR asked = basicFormat(&options);
        const int index = ChoosePixelFormat(dc, &asked);
        PIXELFORMATDESCRIPTOR given{};
        if (!index || !DescribePixelFormat(dc, index, sizeof given, &given)) return 0;
        // ChoosePixelFormat returns the nearest format, which may have less than was asked, hence
        // the check. It compares with the full option values, not the BYTE ones: 256 depth bits
        // would be asked for as 0 but still be refused here.
        return given.cDepthBits >= options.depthBits && given.cStencilBits >= options.stencilBits ? index : 0;
    }
    int attributes[32] = {WGL_DRAW_TO_WINDOW_ARB, 1, WGL_SUPPORT_OPENGL_ARB, 1, WGL_DOUBLE_BUFFER_ARB, 1,
                          WGL_PIXEL_TYPE_ARB, WGL_TYPE_RGBA_ARB, WGL_RED_BITS_ARB, 8, WGL_GREEN_BITS_ARB, 8,
                          WGL_BLUE_BITS_ARB, 8, WGL_ALPHA_BITS_ARB, 8, WGL_DEPTH_BITS_ARB, options.depthBits,
                          WGL_STENCIL_BITS_ARB, options.stencilBits};
    // The ten pairs above fill indices 0 to 19. With 4 samples two more pairs take 20 to 23 and
    // the terminator lands at 24; without the multisample extension it lands at 20.
    int at = 20;
    if (options.samples > 0) {
        if (!wgl.multisample) return 0;
        for (int value : {WGL_SAMPLE_BUFFERS_ARB, 1, WGL_SAMPLES_ARB, options.samples}) attributes[at++] = value;
    } else if (wgl.multisample) {
        for (int value : {WGL_SAMPLE_BUFFERS_ARB, 0}) attributes[at++] = value;
    }
    // The driver reads pairs until it meets a zero name.
    attributes[at] = 0;
    int formats[256];
    UINT count = 0;
    if (!wgl.choosePixelFormat(dc, attributes, nullptr, 256, formats, &count) || count == 0) return 0;
    if (wgl.pixelFormatAttribs) {
        const int names[4] = {WGL_RED_BITS_ARB, WGL_GREEN_BITS_ARB, WGL_BLUE_BITS_ARB, WGL_ALPHA_BITS_ARB};
        // The requested colour bits are minimums, so a format with 16 bits a channel also matches
        // and is passed over here. The count may exceed the array's 256 entries, hence the second
        // bound.
        for (UINT i = 0; i < count && i < 256; ++i) {
            int bits[4] = {};
            if (wgl.pixelFormatAttribs(dc, formats[i], 0, 4, names, bits) && bits[0] == 8 && bits[1] == 8 &&
                bits[2] == 8 && bits[3] == 8) {
                return formats[i];
            }
        }
    }
    // Reached when no listed format has exactly 8 bits a channel or the query function is absent:
    // the driver's first match is taken, which may have wider channels.
    return formats[0];
}

}  // namespace

// Expects an object that holds nothing yet, since the members are overwritten without being freed.
// On failure whatever was already made stays in them until destroy() or the destructor runs.
bool WglContext::create(const HeadlessContext::Options& options, std::string& error) {
    if (!registerWindowClass()) return fail(error, "RegisterClassA", windowsError() + " for the hidden window's class");
    WglExtensions wgl;
    if (!readExtensions(wgl, error)) return false;

    window_ = makeWindow(options.width, options.height);
    if (!window_) return fail(error, "CreateWindowExA", windowsError() + " for a " + sizeText(options) + " window");
    RECT client{};
    GetClientRect(window_, &client);
    // Windows can create a window smaller than requested without failing, so the size is measured
    // rather than assumed.
    if (client.right != options.width || client.bottom != options.height) {
        return fail(error, "CreateWindowExA",
                    "the window is " + std::to_string(client.right) + "x" + std::to_string(client.bottom) + ", not " +
                        sizeText(options) + " (too large for the system?)");
    }
    dc_ = GetDC(window_);

    const int index = choosePixelFormat(wgl, dc_, options);
    if (!index) {
        const char* step = wgl.choosePixelFormat ? "wglChoosePixelFormatARB" : "ChoosePixelFormat";
        std::string what = "no window pixel format for desktop OpenGL with " + bufferText(options);
        if (options.samples > 0 && !wgl.multisample) what += " (the driver offers no WGL_ARB_multisample)";
        return fail(error, step, what);
    }
    PIXELFORMATDESCRIPTOR format{};
    // The index alone selects the format; SetPixelFormat still takes a descriptor, so it is filled
    // from that same index.
    DescribePixelFormat(dc_, index, sizeof format, &format);
    if (!SetPixelFormat(dc_, index, &format)) {
        return fail(error, "SetPixelFormat", windowsError() + ": the window's pixel format could not be set");
    }

    if (asksForVersion(options)) {
        // Only a core profile needs the profile extension. A compatibility request goes on without
        // it, and its mask is dropped below.
        if (!wgl.createContextAttribs || (options.coreProfile && !wgl.profiles)) {
            return fail(error, "wglCreateContextAttribsARB",
                        std::string("the driver offers no ") +
                            (wgl.createContextAttribs ? "WGL_ARB_create_context_profile" : "WGL_ARB_create_context") +
                            " (needed for an " + versionText(options) + " context)");
        }
        int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, requestedMajor(options),
                            WGL_CONTEXT_MINOR_VERSION_ARB, requestedMinor(options),
                            WGL_CONTEXT_PROFILE_MASK_ARB,
                            options.coreProfile ? WGL_CONTEXT_CORE_PROFILE_BIT_ARB
                                                : WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB,
                            0};
        // Index 4 holds the mask's name, so a zero there ends the list early: a 3.1 request is
        // then read as major 3, minor 1, end.
        if (!wgl.profiles) attributes[4] = 0;  // the profile mask is that extension's
        // The null argument means that no objects are shared with another context.
        context_ = wgl.createContextAttribs(dc_, nullptr, attributes);
        if (!context_) {
            return fail(error, "wglCreateContextAttribsARB",
                        windowsError() + " (the driver offers no " + versionText(options) + " context)");
        }
    } else {
        // With no version asked for, the driver decides which one it gives.
        context_ = wglCreateContext(dc_);
        if (!context_) {
            return fail(error, "wglCreateContext",
                        windowsError() + " (the driver offers no " + versionText(options) + " context)");
        }
    }
    return true;
}

bool WglContext::makeCurrent(std::string& error) {
    if (!wglMakeCurrent(dc_, context_)) {
        return fail(error, "wglMakeCurrent", windowsError() + ": the context could not be made current");
    }
    return true;
}

// Without the made() test, an object with no context would count as current whenever the thread
// has none, because both handles would be null.
bool WglContext::isCurrent() const { return made() && wglGetCurrentContext() == context_; }

void WglContext::release() {
    // Another context that is current on this thread is left in place.
    if (isCurrent()) wglMakeCurrent(nullptr, nullptr);
}

void* WglContext::procAddress(const char* name) const {
    // wglGetProcAddress answers only beyond OpenGL 1.1.
    if (void* address = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("opengl32.dll"), name))) {
        return address;
    }
    // The answer depends on the current context, so this context should be current when extension
    // functions are looked up.
    return wglProcAddress(name);
}

// Goes in reverse order of creation: the device context is released while its window still exists.
// Clearing the members makes a second call do nothing.
void WglContext::destroy() {
    if (context_) {
        release();
        wglDeleteContext(context_);
    }
    if (dc_) ReleaseDC(window_, dc_);
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    dc_ = nullptr;
    context_ = nullptr;
}

namespace {

std::string refusal(const HeadlessContext::Options& options) {
    return options.glx || options.window
               ? "GLX is not available on Windows (leave glx and window unset: the context is WGL)"
               : "";
}

std::string description(const HeadlessContext::Options& options) { return "WGL hidden window " + sizeText(options); }

std::unique_ptr<HeadlessBinding> make() { return std::make_unique<WglContext>(); }

bool releaseCurrent() {
    // Acts on any WGL context of this thread, including one made elsewhere; the second query
    // reports whether it really went.
    if (wglGetCurrentContext()) wglMakeCurrent(nullptr, nullptr);
    return !wglGetCurrentContext();
}

CurrentRestorer currentRestorer() {
    const HGLRC context = wglGetCurrentContext();
    // With nothing current, the returned function does nothing, so it will not clear a context
    // made current in the meantime.
    if (!context) return [] {};
    const HDC dc = wglGetCurrentDC();
    // Both handles are captured by value and not owned: they must still exist when the function
    // runs, and it affects the thread that calls it.
    return [=] { wglMakeCurrent(dc, context); };
}

}  // namespace

// The initialisers are positional, so their order must follow the fields of BindingKind.
const BindingKind wglBinding = {"a WGL context", refusal, description, make, releaseCurrent, currentRestorer};

}  // namespace qvGL::detail

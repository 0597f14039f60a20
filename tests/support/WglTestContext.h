/*
 * Builds the window, device context, pixel format and WGL context in the constructor, each step
 * needing the one before. The first failure sets error_ and returns, and valid() simply reports
 * whether error_ is still null. The destructor undoes whatever was reached, in reverse order.
 */
#pragma once
// A hidden window with a WGL context of the system opengl32.dll, made current
// on the calling thread; for the Windows GL tests.

#include <windows.h>

namespace qvGL::test {

class WglTestContext {
public:
    WglTestContext() {
        WNDCLASSA windowClass{};
        // Gives the window a device context of its own, so dc_ keeps its pixel format for the
        // window's whole life.
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "qvGLTestWindow";
        RegisterClassA(&windowClass);  // fails harmlessly once the class exists
        window_ = CreateWindowExA(0, windowClass.lpszClassName, "qvGL test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
        if (!window_) { error_ = "CreateWindowExA failed"; return; }
        dc_ = GetDC(window_);
        PIXELFORMATDESCRIPTOR format{};
        format.nSize = sizeof format;
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 32;
        format.cDepthBits = 24;
        format.cStencilBits = 8;
        const int index = ChoosePixelFormat(dc_, &format);
        // The format must be set before wglCreateContext, which takes it from the device context.
        // ChoosePixelFormat returns the closest match, so the depth and stencil sizes are
        // requests, not guarantees.
        if (!index || !SetPixelFormat(dc_, index, &format)) { error_ = "no pixel format for OpenGL"; return; }
        context_ = wglCreateContext(dc_);
        if (!context_) { error_ = "wglCreateContext failed"; return; }
        if (!makeCurrent()) { error_ = "wglMakeCurrent failed"; return; }
    }
    ~WglTestContext() {
        if (context_) {
            // Leaves alone any other context that the thread has made current since.
            if (wglGetCurrentContext() == context_) wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context_);
        }
        if (dc_) ReleaseDC(window_, dc_);
        if (window_) DestroyWindow(window_);
    }
    WglTestContext(const WglTestContext&) = delete;
    WglTestContext& operator=(const WglTestContext&) = delete;

    bool valid() const { return !error_; }
    const char* error() const { return error_ ? error_ : ""; }
    HGLRC handle() const { return context_; }
    // A failure here is only returned: error_ and valid() change in the constructor alone.
    bool makeCurrent() const { return wglMakeCurrent(dc_, context_) != FALSE; }
    static void releaseCurrent() { wglMakeCurrent(nullptr, nullptr); }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
    // Points to a string literal, so it needs no freeing; null means that construction succeeded.
    const char* error_ = nullptr;
};

}  // namespace qvGL::test

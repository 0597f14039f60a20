// SPDX-License-Identifier: MIT
#pragma once
// A desktop GL context on a hidden window of the system opengl32.dll (WGL):
// the pixel format through WGL_ARB_pixel_format (depth, stencil, samples),
// the version and profile through WGL_ARB_create_context. Answers what
// HeadlessContext asks of a window-system binding.

#include <qvGL/headless/HeadlessContext.h>

#include <windows.h>

#include <string>

namespace qvGL::detail {

class WglContext final {
public:
    WglContext() = default;
    ~WglContext() { destroy(); }
    WglContext(const WglContext&) = delete;
    WglContext& operator=(const WglContext&) = delete;

    // Makes the window and the context, not yet current; false with error set
    // to "<step>: <what happened> (<likely cause>)".
    bool create(const HeadlessContext::Options& options, std::string& error);
    bool makeCurrent(std::string& error);
    bool isCurrent() const;
    // Leaves this context not current on the calling thread, if it was.
    void release();
    // Frees the context and its window; may be repeated.
    void destroy();
    bool made() const { return context_ != nullptr; }
    // A GL function of the current context: opengl32.dll's own export for
    // OpenGL 1.1, wglGetProcAddress for the rest.
    void* procAddress(const char* name) const;

    // Leaves no WGL context current on the calling thread.
    static void releaseCurrent();

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
};

// With the context current: false with error set when the size asked for
// is beyond what the context can draw (its largest viewport and render
// buffer), which the driver would otherwise accept and draw nothing into.
bool checkDrawableSize(const HeadlessContext::Options& options, const WglContext& context, std::string& error);

}  // namespace qvGL::detail

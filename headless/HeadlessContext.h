// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// A desktop OpenGL context made current on the calling thread for the life of
/// the object, with no window on screen: for an application's tests, tools and
/// batch rendering. Lives in libqvGL-headless.so.1 (CMake target
/// qvGL::headless, pkg-config qvgl-headless), so that libqvGL itself never
/// links EGL.
///
/// By default an EGL pbuffer on Mesa's surfaceless platform; with `glx`, a GLX
/// pbuffer (or, with `window` too, an unmapped X window) on an X display. On
/// Windows (qvGL-headless.dll) a WGL context on a hidden window, where `glx`
/// and `window` are refused.
/// A context that cannot be made is not an exception: valid() is false and
/// error() says which step failed and the likely cause.

#include <qvGL/base/Export.h>

#include <memory>
#include <string>

namespace qvGL {

/// A desktop OpenGL context with no window on screen, current on the
/// calling thread from construction (see the file's description).
class QVGL_API HeadlessContext {
public:
    /// What the context is asked for.
    struct Options {
        /// The drawable's width in pixels.
        int width = 64;
        /// The drawable's height in pixels.
        int height = 64;
        /// At least this many bits; 0 asks for no such buffer.
        int depthBits = 0;
        /// At least this many stencil bits; 0 asks for no stencil buffer.
        int stencilBits = 0;
        /// At least this many samples per pixel; 0 for a single-sample buffer.
        int samples = 0;
        /// Shorthand for depthBits 24 and stencilBits 8 (whichever is more).
        bool depthStencil = false;
        /// GLX on `display` instead of EGL.
        bool glx = false;
        /// With glx: draw into an unmapped, double-buffered X window instead of a pbuffer.
        bool window = false;
        /// The X display for GLX; empty means $DISPLAY.
        std::string display;
        /// Asks for at least this OpenGL version (0.0: the driver's default).
        /// The driver may give a newer one of the same profile (Mesa gives its
        /// newest); one it cannot give makes the context fail.
        int majorVersion = 0;
        /// The minor part of the version asked for, with majorVersion.
        int minorVersion = 0;
        /// The core profile instead of the compatibility profile (needs 3.2 or later).
        bool coreProfile = false;
    };

    /// Makes the context and makes it current; see valid().
    HeadlessContext();
    /// Makes the context asked for and makes it current; see valid().
    explicit HeadlessContext(const Options& options);
    /// Releases the context if current, then its surface and context.
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    /// True when the context was made and made current.
    bool valid() const;
    /// Empty while valid; otherwise "<step>: <what happened> (<likely cause>)".
    const std::string& error() const;
    /// What the context was asked for.
    const Options& options() const;
    /// "EGL surfaceless pbuffer 64x64", "GLX window 64x64 on :99",
    /// "WGL hidden window 64x64", ...
    std::string description() const;

    /// Makes this context current on the calling thread again; false (with
    /// error() set) when it cannot be, or when the context is not valid.
    bool makeCurrent();
    /// True while this context is current on the calling thread.
    bool isCurrent() const;
    /// Leaves no GLX or EGL context (on Windows no WGL context) current on the
    /// calling thread.
    static void releaseCurrent();

private:
    /// Behind a pointer, so that what each binding keeps stays out of the
    /// installed layout.
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qvGL

// SPDX-License-Identifier: MIT
#pragma once
// What HeadlessContext asks of a window-system binding (EGL and GLX on
// Linux, WGL on Windows): one context with its drawable, made and destroyed,
// made current and released; what the binding answers for the calling thread
// whichever of its contexts is current; and the checks and phrases all
// bindings share.

#include <qvGL/headless/HeadlessContext.h>

#include <functional>
#include <memory>
#include <string>

namespace qvGL::detail {

class HeadlessBinding {
public:
    HeadlessBinding() = default;
    virtual ~HeadlessBinding() = default;
    HeadlessBinding(const HeadlessBinding&) = delete;
    HeadlessBinding& operator=(const HeadlessBinding&) = delete;
    // Makes the context and its drawable, not yet current; false with error
    // set to "<step>: <what happened> (<likely cause>)".
    virtual bool create(const HeadlessContext::Options& options, std::string& error) = 0;
    virtual bool makeCurrent(std::string& error) = 0;
    virtual bool isCurrent() const = 0;
    // Leaves this context not current on the calling thread, if it was.
    virtual void release() = 0;
    // Frees the drawable and context; may be repeated.
    virtual void destroy() = 0;
    // Whether create() succeeded and destroy() has not run since.
    virtual bool made() const = 0;
    // A GL function of the current context, through this binding's get-proc-address.
    virtual void* procAddress(const char* name) const = 0;
};

// Puts back the context (with its drawables) that was current on the calling
// thread when it was made; does nothing where none was.
using CurrentRestorer = std::function<void()>;

// One binding as HeadlessContext chooses and combines them: what only the
// binding knows of options and of the calling thread.
struct BindingKind {
    // "an EGL context", for an error that names this binding's context.
    const char* aContext;
    // Empty when this binding can be asked for options that passed
    // optionsRefusal(); otherwise why not.
    std::string (*refusal)(const HeadlessContext::Options& options);
    // "EGL surfaceless pbuffer 64x64", ...
    std::string (*description)(const HeadlessContext::Options& options);
    std::unique_ptr<HeadlessBinding> (*make)();
    // Leaves no context of this binding current on the calling thread; false
    // when one still is.
    bool (*releaseCurrent)();
    CurrentRestorer (*currentRestorer)();
};

#if defined(_WIN32)
extern const BindingKind wglBinding;
#else
extern const BindingKind eglBinding;
extern const BindingKind glxBinding;
#endif

// Empty when every binding can be asked for the options; otherwise why not.
std::string optionsRefusal(const HeadlessContext::Options& options);

// Always false, so that a failing step can `return fail(...)`.
bool fail(std::string& error, const std::string& step, const std::string& what);

// With the binding's context current: false with error set when the size
// asked for is beyond what the context can draw (its largest viewport and
// render buffer), which the driver would otherwise accept and draw nothing into.
bool checkDrawableSize(const HeadlessContext::Options& options, const HeadlessBinding& binding, std::string& error);

// Whether a space-separated extension list holds exactly this word.
bool hasWord(const char* list, const char* word);

// "OpenGL 3.2 core-profile", "OpenGL compatibility-profile", ...
std::string versionText(const HeadlessContext::Options& options);
// What the config must have, as a phrase for an error.
std::string bufferText(const HeadlessContext::Options& options);
std::string sizeText(const HeadlessContext::Options& options);

// The version attributes are only sent when asked for, so that a default
// context is exactly what the driver gives without them.
bool asksForVersion(const HeadlessContext::Options& options);
int requestedMajor(const HeadlessContext::Options& options);
int requestedMinor(const HeadlessContext::Options& options);

}  // namespace qvGL::detail

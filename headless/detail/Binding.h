// SPDX-License-Identifier: MIT
#pragma once
// What HeadlessContext asks of a window-system binding (EGL or GLX): one
// context with its drawable, made and destroyed, made current and released.
// Also the phrases both bindings use in their errors.

#include <qvGL/headless/HeadlessContext.h>

#include <functional>
#include <string>

namespace qvGL::detail {

class HeadlessBinding {
public:
    virtual ~HeadlessBinding() = default;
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

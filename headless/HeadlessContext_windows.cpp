// SPDX-License-Identifier: MIT
// HeadlessContext on Windows: a WGL context on a hidden window (WglContext).
// The options are checked as on Linux; GLX and its X display do not apply.
#include <qvGL/headless/HeadlessContext.h>

#include "detail/WglContext.h"

#include <memory>

namespace qvGL {

// Makes a WGL context from checked options and keeps it only once it has been created, made
// current and found large enough for the size asked for. The constructor stops at the first
// failing step, whose message stays in the state, and the context pointer then stays null. The
// other methods test that pointer through valid() before they use the context, so an object whose
// construction failed can still be asked for its error, options and description.
struct HeadlessContext::State {
    Options options;
    std::string error;
    std::unique_ptr<detail::WglContext> context;

    bool fail(const std::string& step, const std::string& what) {
        error = step + ": " + what;
        return false;
    }
};

HeadlessContext::HeadlessContext() : HeadlessContext(Options()) {}

HeadlessContext::HeadlessContext(const Options& options) : state_(std::make_unique<State>()) {
    state_->options = options;
    Options& options_ = state_->options;
    std::string& error_ = state_->error;
    const auto fail = [this](const std::string& step, const std::string& what) { return state_->fail(step, what); };
    // Applied to the stored copy before the checks, so they and create() see the final counts: 0
    // and 0 become 24 and 8.
    if (options_.depthStencil) {
        if (options_.depthBits < 24) options_.depthBits = 24;
        if (options_.stencilBits < 8) options_.stencilBits = 8;
    }
    if (options_.width <= 0 || options_.height <= 0) {
        fail("options", "the size " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                            " is not positive");
        return;
    }
    if (options_.depthBits < 0 || options_.stencilBits < 0 || options_.samples < 0) {
        fail("options", "depth, stencil and sample counts must not be negative");
        return;
    }
    // 0.0 passes and means the driver's default, but 0.5 is refused because a minor version means
    // nothing without a major one.
    if (options_.majorVersion < 0 || options_.minorVersion < 0 ||
        (options_.majorVersion == 0 && options_.minorVersion != 0)) {
        fail("options", "the version override " + std::to_string(options_.majorVersion) + "." +
                            std::to_string(options_.minorVersion) + " is not a version");
        return;
    }
    // 3.1 is refused, while 3.2 and 4.0 pass. A core profile with no version given passes too.
    if (options_.coreProfile && options_.majorVersion > 0 &&
        (options_.majorVersion < 3 || (options_.majorVersion == 3 && options_.minorVersion < 2))) {
        fail("options", "the core profile starts at OpenGL 3.2");
        return;
    }
    if (options_.glx || options_.window) {
        fail("options", "GLX is not available on Windows (leave glx and window unset: the context is WGL)");
        return;
    }
    // A context that fails gives the thread back what it had current.
    HGLRC previous = wglGetCurrentContext();
    // wglMakeCurrent takes a device context together with the rendering context, so both are noted
    // before the new context can replace them.
    HDC previousDc = wglGetCurrentDC();
    auto made = std::make_unique<detail::WglContext>();
    // The order matters: each step needs the one before it, and the size check reads limits from
    // the current context. The chain stops at the first failure, so error_ describes that step.
    const bool usable = made->create(options_, error_) && made->makeCurrent(error_) &&
                        detail::checkDrawableSize(options_, *made, error_);
    if (usable) {
        state_->context = std::move(made);
    } else {
        // The failed context goes first, then the earlier pair is made current again. With no
        // earlier context there is nothing to put back.
        made.reset();
        if (previous) wglMakeCurrent(previousDc, previous);
    }
}

// Defined here, where State is complete, because unique_ptr needs the whole type to delete it.
HeadlessContext::~HeadlessContext() = default;

// Made, and not destroyed since: derived from the context, not kept beside it.
bool HeadlessContext::valid() const { return state_->context && state_->context->made(); }
const std::string& HeadlessContext::error() const { return state_->error; }
const HeadlessContext::Options& HeadlessContext::options() const { return state_->options; }

std::string HeadlessContext::description() const {
    return "WGL hidden window " + std::to_string(state_->options.width) + "x" + std::to_string(state_->options.height);
}

bool HeadlessContext::makeCurrent() {
    if (!valid()) {
        if (state_->error.empty()) state_->error = "makeCurrent: the context was never made";
        return false;
    }
    return state_->context->makeCurrent(state_->error);
}

bool HeadlessContext::isCurrent() const { return valid() && state_->context->isCurrent(); }

void HeadlessContext::releaseCurrent() { detail::WglContext::releaseCurrent(); }

}  // namespace qvGL

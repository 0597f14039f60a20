// SPDX-License-Identifier: MIT
#include <qvGL/headless/HeadlessContext.h>

#include "detail/EglContext.h"
#include "detail/GlxContext.h"

namespace qvGL {

struct HeadlessContext::State {
    Options options;
    std::string error;
    std::unique_ptr<detail::HeadlessBinding> binding;
};

namespace {

// Empty when the options can be asked of a binding; otherwise why not.
std::string refusal(const HeadlessContext::Options& options) {
    if (options.width <= 0 || options.height <= 0) {
        return "the size " + detail::sizeText(options) + " is not positive";
    }
    if (options.depthBits < 0 || options.stencilBits < 0 || options.samples < 0) {
        return "depth, stencil and sample counts must not be negative";
    }
    if (options.majorVersion < 0 || options.minorVersion < 0 ||
        (options.majorVersion == 0 && options.minorVersion != 0)) {
        return "the version override " + std::to_string(options.majorVersion) + "." +
               std::to_string(options.minorVersion) + " is not a version";
    }
    if (options.coreProfile && options.majorVersion > 0 &&
        (options.majorVersion < 3 || (options.majorVersion == 3 && options.minorVersion < 2))) {
        return "the core profile starts at OpenGL 3.2";
    }
    if (options.window && !options.glx) return "a window needs GLX (set glx too)";
    return {};
}

}  // namespace

HeadlessContext::HeadlessContext() : HeadlessContext(Options()) {}

HeadlessContext::HeadlessContext(const Options& options) : state_(std::make_unique<State>()) {
    Options& asked = state_->options;
    asked = options;
    if (asked.depthStencil) {
        if (asked.depthBits < 24) asked.depthBits = 24;
        if (asked.stencilBits < 8) asked.stencilBits = 8;
    }
    const std::string refused = refusal(asked);
    if (!refused.empty()) {
        detail::fail(state_->error, "options", refused);
        return;
    }
    if (asked.glx) state_->binding = std::make_unique<detail::GlxContext>();
    else state_->binding = std::make_unique<detail::EglContext>();
    // A context that fails once made current, or after the other binding's
    // was released for it, gives the thread back what it had.
    const detail::CurrentRestorer restoreEgl = detail::EglContext::currentRestorer();
    const detail::CurrentRestorer restoreGlx = detail::GlxContext::currentRestorer();
    if (!state_->binding->create(asked, state_->error)) {
        state_->binding->destroy();
    } else if (!makeCurrent() || !detail::checkDrawableSize(asked, *state_->binding, state_->error)) {
        state_->binding->destroy();
        restoreGlx();
        restoreEgl();
    }
}

HeadlessContext::~HeadlessContext() {
    if (state_->binding) state_->binding->destroy();
}

bool HeadlessContext::valid() const { return state_->binding && state_->binding->made(); }

const std::string& HeadlessContext::error() const { return state_->error; }

const HeadlessContext::Options& HeadlessContext::options() const { return state_->options; }

std::string HeadlessContext::description() const {
    const Options& options = state_->options;
    std::string text;
    if (options.glx) {
        text = options.window ? "GLX window " : "GLX pbuffer ";
    } else {
        text = "EGL surfaceless pbuffer ";
    }
    text += detail::sizeText(options);
    if (options.glx) text += " on " + (options.display.empty() ? std::string("$DISPLAY") : options.display);
    return text;
}

bool HeadlessContext::makeCurrent() {
    if (!valid()) {
        if (state_->error.empty()) state_->error = "makeCurrent: the context was never made";
        return false;
    }
    // glvnd lets only one binding's context be current on a thread, so the
    // other binding's goes first.
    const bool glx = state_->options.glx;
    const bool otherReleased = glx ? detail::EglContext::releaseCurrent() : detail::GlxContext::releaseCurrent();
    if (state_->binding->makeCurrent(state_->error)) return true;
    if (!otherReleased) {
        state_->error += glx ? " (an EGL context is current on this thread and could not be released)"
                             : " (a GLX context is current on this thread and could not be released)";
    }
    return false;
}

bool HeadlessContext::isCurrent() const { return valid() && state_->binding->isCurrent(); }

void HeadlessContext::releaseCurrent() {
    detail::GlxContext::releaseCurrent();
    detail::EglContext::releaseCurrent();
}

}  // namespace qvGL

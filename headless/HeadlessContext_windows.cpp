// HeadlessContext on Windows: a WGL context on a hidden window (WglContext).
// The options are checked as on Linux; GLX and its X display do not apply.
#include <qvGL/headless/HeadlessContext.h>

#include "detail/WglContext.h"

namespace qvGL {
namespace {

// The class keeps its binding's context behind the pointer it has for one.
detail::WglContext* wgl(void* context) { return static_cast<detail::WglContext*>(context); }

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
        return;
    }
    if (options_.depthBits < 0 || options_.stencilBits < 0 || options_.samples < 0) {
        fail("options", "depth, stencil and sample counts must not be negative");
        return;
    }
    if (options_.majorVersion < 0 || options_.minorVersion < 0 ||
        (options_.majorVersion == 0 && options_.minorVersion != 0)) {
        fail("options", "the version override " + std::to_string(options_.majorVersion) + "." +
                            std::to_string(options_.minorVersion) + " is not a version");
        return;
    }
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
    HDC previousDc = wglGetCurrentDC();
    auto* made = new detail::WglContext;
    context_ = made;
    valid_ = made->create(options_, error_) && made->makeCurrent(error_) &&
             detail::checkDrawableSize(options_, *made, error_);
    if (!valid_) {
        destroy();
        if (previous) wglMakeCurrent(previousDc, previous);
    }
}

HeadlessContext::~HeadlessContext() { destroy(); }

bool HeadlessContext::fail(const std::string& step, const std::string& what) {
    error_ = step + ": " + what;
    return false;
}

std::string HeadlessContext::description() const {
    return "WGL hidden window " + std::to_string(options_.width) + "x" + std::to_string(options_.height);
}

bool HeadlessContext::makeCurrent() {
    if (!valid_) {
        if (error_.empty()) error_ = "makeCurrent: the context was never made";
        return false;
    }
    return wgl(context_)->makeCurrent(error_);
}

bool HeadlessContext::isCurrent() const { return valid_ && wgl(context_)->isCurrent(); }

void HeadlessContext::releaseCurrent() { detail::WglContext::releaseCurrent(); }

void HeadlessContext::destroy() {
    delete wgl(context_);
    context_ = nullptr;
    valid_ = false;
}

}  // namespace qvGL

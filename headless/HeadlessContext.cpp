// SPDX-License-Identifier: MIT
#include <qvGL/headless/HeadlessContext.h>

#include "detail/Binding.h"

#include <iterator>
#include <vector>

namespace qvGL {

// Checks the options, has one window-system binding make a context, and then steers that binding
// for the life of the object. The constructor runs in a fixed order: raise the depth and stencil
// bits, refuse bad options, note what is current, create, make current, check the size. The first
// step that fails leaves its message in the shared state. Later calls go through the binding held
// there, which stays null when the options were refused.
struct HeadlessContext::State {
    Options options;
    std::string error;
    std::unique_ptr<detail::HeadlessBinding> binding;
};

namespace {

// This platform's bindings, and the one a context's options choose.
#if defined(_WIN32)
const detail::BindingKind* const kBindings[] = {&detail::wglBinding};

const detail::BindingKind& chosenBinding(const HeadlessContext::Options&) { return detail::wglBinding; }
#else
const detail::BindingKind* const kBindings[] = {&detail::eglBinding, &detail::glxBinding};

const detail::BindingKind& chosenBinding(const HeadlessContext::Options& options) {
    return options.glx ? detail::glxBinding : detail::eglBinding;
}
#endif

}  // namespace

HeadlessContext::HeadlessContext() : HeadlessContext(Options()) {}

HeadlessContext::HeadlessContext(const Options& options) : state_(std::make_unique<State>()) {
    Options& asked = state_->options;
    asked = options;
    // Raises but never lowers: 16 depth bits become 24, while 32 stay 32. options() and
    // description() then see the raised values.
    if (asked.depthStencil) {
        if (asked.depthBits < 24) asked.depthBits = 24;
        if (asked.stencilBits < 8) asked.stencilBits = 8;
    }
    const detail::BindingKind& kind = chosenBinding(asked);
    std::string refused = detail::optionsRefusal(asked);
    // The binding is asked only about options that passed the shared checks, as its refusal()
    // expects.
    if (refused.empty()) refused = kind.refusal(asked);
    if (!refused.empty()) {
        detail::fail(state_->error, "options", refused);
        return;
    }
    state_->binding = kind.make();
    // A context that fails once made current, or after another binding's
    // was released for it, gives the thread back what it had.
    std::vector<detail::CurrentRestorer> restorers;
    for (const detail::BindingKind* binding : kBindings) restorers.push_back(binding->currentRestorer());
    // create() leaves the context not current, so its failure needs no restoring. The size check
    // comes last because it queries the current context.
    if (!state_->binding->create(asked, state_->error)) {
        state_->binding->destroy();
    } else if (!makeCurrent() || !detail::checkDrawableSize(asked, *state_->binding, state_->error)) {
        state_->binding->destroy();
        for (auto restore = restorers.rbegin(); restore != restorers.rend(); ++restore) (*restore)();
    }
}

HeadlessContext::~HeadlessContext() {
    if (state_->binding) state_->binding->destroy();
}

// Derived from the binding, so it turns false as soon as a failed construction destroys what was
// made.
bool HeadlessContext::valid() const { return state_->binding && state_->binding->made(); }

const std::string& HeadlessContext::error() const { return state_->error; }

const HeadlessContext::Options& HeadlessContext::options() const { return state_->options; }

std::string HeadlessContext::description() const { return chosenBinding(state_->options).description(state_->options); }

bool HeadlessContext::makeCurrent() {
    if (!valid()) {
        // An error from construction is kept, since it names the real cause.
        if (state_->error.empty()) state_->error = "makeCurrent: the context was never made";
        return false;
    }
    // glvnd lets only one binding's context be current on a thread, so the
    // other bindings' go first.
    const detail::BindingKind& own = chosenBinding(state_->options);
    const detail::BindingKind* stuck = nullptr;
    for (const detail::BindingKind* other : kBindings) {
        // A binding that will not let go is only noted here: the switch is still tried, and the
        // note is added to the error if that fails.
        if (other != &own && !other->releaseCurrent()) stuck = other;
    }
    if (state_->binding->makeCurrent(state_->error)) return true;
    if (stuck) {
        state_->error += std::string(" (") + stuck->aContext + " is current on this thread and could not be released)";
    }
    return false;
}

bool HeadlessContext::isCurrent() const { return valid() && state_->binding->isCurrent(); }

void HeadlessContext::releaseCurrent() {
    for (auto binding = std::rbegin(kBindings); binding != std::rend(kBindings); ++binding) (*binding)->releaseCurrent();
}

}  // namespace qvGL

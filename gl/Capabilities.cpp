// SPDX-License-Identifier: MIT
#include <qvGL/gl/Capabilities.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/CapabilityCache.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>

namespace qvGL {
namespace detail {
namespace {

struct Answers {
    CapabilityFlags flags{};
    bool vmware = false;
    int versionCode = kUnknownVersionCode;
};

// Threads with their own contexts may ask their first questions at once: the
// first to come with a context works the answers out under the lock, and
// `answered` is released after them, so a later question reads the plain
// answers without a lock. Until then nothing is kept: a question without a
// context must not fix the answers for the contexts that come later.
struct CapabilityState {
    std::atomic<bool> answered{false};
    std::mutex mutex;
    Answers answers;
    std::once_flag conduitOnce;
    bool conduitPresent = false;
};

CapabilityState state;

const Answers kNoContextAnswers{};

bool conduitPresent() {
    std::call_once(state.conduitOnce,
                   [] { state.conduitPresent = std::getenv("TOLVEN_ENABLE_CONDUIT") != nullptr; });
    return state.conduitPresent;
}

// The version first: it tells whether GL_EXTENSIONS may be asked for, and
// whether there is a context at all. The vendor last.
__attribute__((noinline, cold)) const Answers& answerFirstQuestion() {
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.answered.load(std::memory_order_relaxed)) return state.answers;
    const char* version = glString(GL_VERSION);
    if (!version) return kNoContextAnswers;
    Answers answers;
    answers.versionCode = versionCodeOf(version);
    if (!isOpenGLESVersion(version)) {
        const std::string extensions = contextExtensions(answers.versionCode);
        answers.flags = contextFlagsOf(version, extensions.c_str(), conduitPresent());
    }
    answers.vmware = isVMwareVendor(glString(GL_VENDOR));
    state.answers = answers;
    state.answered.store(true, std::memory_order_release);
    return state.answers;
}

// One acquire load once answered: a plain load on x86-64.
inline const Answers& answers() {
    if (state.answered.load(std::memory_order_acquire)) return state.answers;
    return answerFirstQuestion();
}

}  // namespace

int getGLVersionCode() { return answers().versionCode; }

bool isVMwareRenderer() { return answers().vmware; }

}  // namespace detail

bool extensionExists(GLExtension extension) {
    using namespace detail;
    const Answers& known = answers();
    if (known.vmware) return false;
    auto index = static_cast<unsigned>(extension);
    return index < static_cast<unsigned>(kCapabilityCount) && known.flags[index];
}

}  // namespace qvGL

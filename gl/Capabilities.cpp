#include <qvGL/gl/Capabilities.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>

namespace qvGL {
namespace detail {
namespace {

// Threads with their own contexts may ask their first questions at once:
// each answer is worked out once (the first thread to come does it, the
// others wait for it), and the pending markers are released after it, so a
// later question reads the plain flags and VMware answer without a lock.
struct CapabilityState {
    CapabilityFlags flags{};
    std::atomic<bool> detectionPending{true};
    std::atomic<bool> vmwarePending{true};
    bool vmwareAnswer = false;
    bool conduitPresent = false;
    std::atomic<int> versionCode{0};  // 0: not computed yet
    std::once_flag detectionOnce;
    std::once_flag vmwareOnce;
    std::once_flag versionOnce;
    std::once_flag conduitOnce;
};

CapabilityState state;

bool conduitPresent() {
    std::call_once(state.conduitOnce,
                   [] { state.conduitPresent = std::getenv("TOLVEN_ENABLE_CONDUIT") != nullptr; });
    return state.conduitPresent;
}

// The vendor is asked for here too, after the other strings, so that later
// calls need only the VMware answer, not its pending marker.
__attribute__((noinline, cold)) void answerOnFirstCall() {
    std::call_once(state.detectionOnce, [] {
        detectExtensions();
        isVMwareRenderer();
        state.detectionPending.store(false, std::memory_order_release);
    });
}

__attribute__((noinline, cold)) void findVendor() {
    std::call_once(state.vmwareOnce, [] {
        state.vmwareAnswer = isVMwareVendor(glString(GL_VENDOR));
        state.vmwarePending.store(false, std::memory_order_release);
    });
}

}  // namespace

int getGLVersionCode() {
    int code = state.versionCode.load(std::memory_order_relaxed);
    if (code == 0) {
        std::call_once(state.versionOnce, [] {
            state.versionCode.store(versionCodeOf(glString(GL_VERSION)), std::memory_order_relaxed);
        });
        code = state.versionCode.load(std::memory_order_relaxed);
    }
    return code;
}

void detectExtensions() {
    // The version first: it tells whether GL_EXTENSIONS may be asked for.
    const int versionCode = getGLVersionCode();
    const std::string extensions = contextExtensions(versionCode);
    state.flags = capabilityFlagsOf(versionCode, extensions.c_str(), conduitPresent());
}

bool isVMwareRenderer() {
    if (state.vmwarePending.load(std::memory_order_acquire)) findVendor();
    return state.vmwareAnswer;
}

}  // namespace detail

bool extensionExists(GLExtension extension) {
    using namespace detail;
    // Two byte tests once answered: the acquire load is a plain load on x86-64.
    if (state.detectionPending.load(std::memory_order_acquire)) answerOnFirstCall();
    if (state.vmwareAnswer) return false;
    auto index = static_cast<unsigned>(extension);
    return index < static_cast<unsigned>(kCapabilityCount) && state.flags[index];
}

}  // namespace qvGL

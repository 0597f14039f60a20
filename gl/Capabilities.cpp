#include <qvGL/gl/Capabilities.h>

#include <cstdlib>

#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/CapabilityRules.h>

namespace qvGL {
namespace detail {
namespace {

// Unsynchronised on purpose: the first call comes from the rendering thread
// before any other, and every later call only reads.
struct CapabilityState {
    CapabilityFlags flags{};
    bool detectionPending = true;
    bool vmwarePending = true;
    bool vmwareAnswer = false;
    bool conduitLookedUp = false;
    bool conduitPresent = false;
    int versionCode = 0;  // 0: not computed yet
};

CapabilityState state;

// Null (no current context, or a core context's GL_EXTENSIONS) is passed on
// as null; the rules decide what a missing string means.
const char* glString(GLenum name) {
    return reinterpret_cast<const char*>(qv_glGetString(name));
}

bool conduitPresent() {
    if (!state.conduitLookedUp) {
        state.conduitLookedUp = true;
        state.conduitPresent = std::getenv("TOLVEN_ENABLE_CONDUIT") != nullptr;
    }
    return state.conduitPresent;
}

// The vendor is asked for here too, after the other two strings, so that
// later calls need only the VMware answer, not its pending marker.
__attribute__((noinline, cold)) void answerOnFirstCall() {
    detectExtensions();
    state.detectionPending = false;
    isVMwareRenderer();
}

__attribute__((noinline, cold)) void findVendor() {
    state.vmwareAnswer = isVMwareVendor(glString(GL_VENDOR));
    state.vmwarePending = false;
}

}  // namespace

int getGLVersionCode() {
    if (state.versionCode == 0) state.versionCode = versionCodeOf(glString(GL_VERSION));
    return state.versionCode;
}

void detectExtensions() {
    // The extension string is asked for before the version.
    const char* extensions = glString(GL_EXTENSIONS);
    state.flags = capabilityFlagsOf(getGLVersionCode(), extensions, conduitPresent());
}

bool isVMwareRenderer() {
    if (state.vmwarePending) findVendor();
    return state.vmwareAnswer;
}

}  // namespace detail

bool extensionExists(GLExtension extension) {
    using namespace detail;
    if (state.detectionPending) answerOnFirstCall();
    if (state.vmwareAnswer) return false;
    auto index = static_cast<unsigned>(extension);
    return index < static_cast<unsigned>(kCapabilityCount) && state.flags[index];
}

}  // namespace qvGL

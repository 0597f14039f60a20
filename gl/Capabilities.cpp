#include <qvGL/gl/Capabilities.h>

#include <cstdlib>
#include <new>
#include <string>

#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/SlotTable.h>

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

// Null (no current context) is passed on as null; the rules decide what a
// missing string means.
const char* glString(GLenum name) {
    return reinterpret_cast<const char*>(qv_glGetString(name));
}

// Contexts that have no GL_EXTENSIONS string, so that asking for it raises
// GL_INVALID_ENUM: forward-compatible ones, core profiles, and GL 3.1, whose
// profile GL cannot tell (only the list itself names GL_ARB_compatibility).
// Each query is one the version knows.
bool extensionStringRemoved(int versionCode) {
    if (versionCode < versionCodeOf("3.0")) return false;
    GLint flags = 0;
    qv_glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) return true;
    if (versionCode == versionCodeOf("3.1")) return true;
    if (versionCode < versionCodeOf("3.2")) return false;
    GLint profile = 0;
    qv_glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

// The names glGetStringi lists, joined with spaces as GL_EXTENSIONS would
// give them, so that the same substring rules apply. Empty when
// glGetStringi is not resolved yet: its fallback would report and return 0.
std::string listedExtensions() {
    std::string joined;
    if (!slotFilled(slotIndex("glGetStringi"))) return joined;
    GLint count = 0;
    qv_glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    try {
        for (GLint index = 0; index < count; ++index) {
            if (const GLubyte* name = qv_glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(index))) {
                joined += reinterpret_cast<const char*>(name);
                joined += ' ';
            }
        }
    } catch (const std::bad_alloc&) {
        joined.clear();  // nothing may throw out of the library; no strings is the safe answer
    }
    return joined;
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
    // The version first: it tells whether GL_EXTENSIONS may be asked for.
    const int versionCode = getGLVersionCode();
    if (extensionStringRemoved(versionCode)) {
        const std::string listed = listedExtensions();
        state.flags = capabilityFlagsOf(versionCode, listed.c_str(), conduitPresent());
    } else {
        state.flags = capabilityFlagsOf(versionCode, glString(GL_EXTENSIONS), conduitPresent());
    }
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

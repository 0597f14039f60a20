#include <qvGL/gl/Capabilities.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include <qvGL/gl/entry_points.h>

#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/SlotTable.h>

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
    if (extensionStringRemoved(versionCode)) {
        const std::string listed = listedExtensions();
        state.flags = capabilityFlagsOf(versionCode, listed.c_str(), conduitPresent());
    } else {
        state.flags = capabilityFlagsOf(versionCode, glString(GL_EXTENSIONS), conduitPresent());
    }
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

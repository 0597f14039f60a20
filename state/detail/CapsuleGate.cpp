#include <qvGL/state/detail/CapsuleGate.h>

#include <cstdio>
#include <cstdlib>

#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

bool coreProfileCurrent() {
    static const int version32 = versionCodeOf("3.2");
    // The process's GL answers once; only a 3.2 or later GL can have a core
    // profile, and then the current context's own version decides whether
    // the profile question exists for it.
    if (!platform::currentContext()) return false;  // nothing to ask, and no answer fixed for the process
    if (getGLVersionCode() < version32) return false;
    if (versionCodeOf(reinterpret_cast<const char*>(qv_glGetString(GL_VERSION))) < version32) return false;
    GLint profile = 0;
    qv_glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

bool fixedFunctionContext(const char* operation) {
    if (!coreProfileCurrent()) return true;
    std::fprintf(stderr,
                 "%s: the current context is a core profile, which has no fixed-function state; "
                 "nothing is read or changed\n",
                 operation);
    return false;
}

bool gateOpen(const char* operation) {
    return std::getenv("TOLVEN_DEBUG") != nullptr && fixedFunctionContext(operation);
}

}  // namespace qvGL::detail

// SPDX-License-Identifier: MIT
#include <qvGL/state/detail/CapsuleGate.h>

#include <cstdio>
#include <cstdlib>

#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/FixedFunction.h>
#include <qvGL/gl/detail/platform.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

bool fixedFunctionRemovedHere() {
    static const int version30 = versionCodeOf("3.0");
    // The process's GL answers once; only a 3.0 or later GL can have lost
    // the old pipeline, and then the current context's own answer decides.
    if (!platform::currentContext()) return false;  // nothing to ask, and no answer fixed for the process
    if (getGLVersionCode() < version30) return false;
    return fixedFunctionRemoved();
}

bool fixedFunctionContext(const char* operation) {
    if (!fixedFunctionRemovedHere()) return true;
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

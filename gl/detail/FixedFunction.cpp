// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/FixedFunction.h>

#include <string>

#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/entry_points.h>

namespace qvGL::detail {

bool fixedFunctionRemoved() {
    // The version of this context, not the one the capability answers were fixed with.
    const GLubyte* version = qv_glGetString(GL_VERSION);
    if (version == nullptr) return false;
    const int code = versionCodeOf(reinterpret_cast<const char*>(version));
    // Below 3.0 nothing was removed; from 3.0 a core profile or a
    // forward-compatible context has lost it.
    if (code < versionCodeOf("3.0")) return false;
    if (isCoreProfile(code)) return true;
    GLint flags = 0;
    qv_glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) return true;
    if (code != versionCodeOf("3.1")) return false;
    // 3.1 keeps the old pipeline only through this extension.
    return contextExtensions(code).find("GL_ARB_compatibility ") == std::string::npos;
}

}  // namespace qvGL::detail

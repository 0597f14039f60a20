// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/ContextExtensions.h>

#include <algorithm>
#include <new>

#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/SlotTable.h>

namespace qvGL::detail {

bool extensionStringRemoved(int versionCode) {
    // GL_CONTEXT_FLAGS exists from GL 3.0, so an older or unknown version leaves before the query
    // could raise an error.
    if (versionCode < versionCodeOf("3.0")) return false;
    GLint flags = 0;
    qv_glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) return true;
    // 3.1 has no profile mask to ask, so the string is taken as gone. The match is exact: 3.0
    // (code 9) goes on to isCoreProfile(), which returns false below 3.2 (code 11).
    if (versionCode == versionCodeOf("3.1")) return true;
    return isCoreProfile(versionCode);
}

bool isCoreProfile(int versionCode) {
    if (versionCode < versionCodeOf("3.2")) return false;
    GLint profile = 0;
    qv_glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

std::string contextExtensions(int versionCode) {
    std::string names;
    // Nothing may throw out of the library; no names is the safe answer.
    try {
        if (!extensionStringRemoved(versionCode)) {
            if (const GLubyte* string = qv_glGetString(GL_EXTENSIONS)) names = reinterpret_cast<const char*>(string);
            return names;
        }
        if (!slotFilled(slotIndex("glGetStringi"))) return names;
        GLint count = 0;
        qv_glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        // A zero or negative count gives no iterations, and names stays empty.
        const GLint listed = std::min<GLint>(count, kMaximumListedExtensions);
        for (GLint index = 0; index < listed; ++index) {
            const GLubyte* name = qv_glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(index));
            if (!name) {
                // A count larger than the list: the index raised GL_INVALID_VALUE.
                qv_glGetError();
                break;
            }
            names += reinterpret_cast<const char*>(name);
            names += ' ';
        }
    } catch (const std::bad_alloc&) {
        // Drops a partly built list, so that a caller gets no names rather than a list cut short
        // by lack of memory.
        names.clear();
    }
    return names;
}

}  // namespace qvGL::detail

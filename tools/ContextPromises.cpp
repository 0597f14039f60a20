/*
 * Tells which OpenGL version or extension of a context vouches for a given entry-point slot. A
 * context is reduced to its version, a core-profile flag and a sorted extension list, either
 * passed in or read from the current context. promisedBy() compares these with a generated-in
 * table that has one row per slot, trying the version first and the extensions after it.
 */
#include "ContextPromises.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <qvGL/gl/entry_points.h>
#include <qvGL/gl/detail/CapabilityRules.h>
#include <qvGL/gl/detail/ContextExtensions.h>
#include <qvGL/gl/detail/SlotTable.h>

namespace qvGL::tools {
namespace {

struct SlotPromise {
    // 0 marks a slot that no OpenGL version promises, leaving only its extensions.
    int major;
    int minor;
    bool removedFromCore;
    const char* extensions;  // "name" or "name:profile", space-separated
};

// The index is dropped, so the rows must stand in slot order; the assertion below checks only
// their number.
constexpr SlotPromise kPromises[] = {
#define QVGL_PROMISE(index, major, minor, removedFromCore, extensions) {major, minor, removedFromCore, extensions},
#include "gl_slot_promises.inc"
#undef QVGL_PROMISE
};
static_assert(sizeof kPromises / sizeof kPromises[0] == detail::kSlotCount, "one promise per slot");

const char* glString(GLenum name) { return reinterpret_cast<const char*>(qv_glGetString(name)); }

}  // namespace

ContextPromises::ContextPromises(int majorVersion, int minorVersion, bool coreProfile,
                                 std::vector<std::string> extensions)
    : major_(majorVersion), minor_(minorVersion), core_(coreProfile), extensions_(std::move(extensions)) {
    // hasExtension() does a binary search, which needs this order.
    std::sort(extensions_.begin(), extensions_.end());
}

ContextPromises ContextPromises::ofCurrentContext() {
    int major = 0, minor = 0;
    const char* version = glString(GL_VERSION);
    // With no readable version, such as without a current context, the result is version 0.0 with
    // no extensions, which promises nothing.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return ContextPromises(0, 0, false, {});
    bool core = false;
    // The profile mask exists from OpenGL 3.2 on; asking an older context would raise a GL error.
    if (major * 10 + minor >= 32) {
        GLint mask = 0;
        qv_glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        core = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    }
    std::vector<std::string> extensions;
    std::istringstream words(detail::contextExtensions(detail::versionCodeOf(version)));
    for (std::string word; words >> word;) extensions.push_back(word);
    return ContextPromises(major, minor, core, std::move(extensions));
}

bool ContextPromises::hasExtension(const std::string& name) const {
    return std::binary_search(extensions_.begin(), extensions_.end(), name);
}

std::string ContextPromises::promisedBy(int index) const {
    if (index < 0 || index >= detail::kSlotCount) return {};
    const SlotPromise& promise = kPromises[index];
    // Versions compare as one number: 4.6 gives 406, which reaches 303 for 3.3.
    const bool versionReached = promise.major > 0 && major_ * 100 + minor_ >= promise.major * 100 + promise.minor;
    // A function removed from core is not promised by version there, but an extension may still
    // promise it.
    if (versionReached && !(core_ && promise.removedFromCore)) {
        return "OpenGL " + std::to_string(promise.major) + "." + std::to_string(promise.minor);
    }
    std::istringstream tokens(promise.extensions);
    for (std::string token; tokens >> token;) {
        const size_t colon = token.find(':');
        const std::string name = token.substr(0, colon);
        if (colon != std::string::npos) {
            const std::string profile = token.substr(colon + 1);
            // A "core" suffix counts only in a core profile, and any other suffix only outside
            // one.
            if ((profile == "core") != core_) continue;
        }
        // The first match in table order wins.
        if (hasExtension(name)) return name;
    }
    return {};
}

}  // namespace qvGL::tools

// SPDX-License-Identifier: MIT
#include <qvGL/gl/detail/CapabilityRules.h>

#include <cstring>
#include <limits>

#include <qvGL/base/CString.h>

namespace qvGL::detail {
namespace {

// Compared over the prefix's own length, first match wins: "1.2.1" must come
// before "1.2", and text after the number (vendor builds) is ignored.
struct VersionPrefix {
    const char* prefix;
    int code;
};

constexpr VersionPrefix kVersionPrefixes[] = {
    {"1.1", 1}, {"1.2.1", 3}, {"1.2", 2}, {"1.3", 4}, {"1.4", 5}, {"1.5", 6}, {"2.0", 7},
    {"2.1", 8}, {"3.0", 9},   {"3.1", 10}, {"3.2", 11}, {"3.3", 12}, {"4.0", 13},
};

// A member is on when the version code reaches its threshold or, failing
// that, when its strings are found: any one of them, or every one for
// `needsAll`. Strings are plain substrings of the whole extension string,
// some with the "GL_" prefix and some without, exactly as listed.
struct CapabilityRule {
    GLExtension member;
    int minimumVersionCode;  // 0: no version threshold
    bool needsAll;
    std::array<const char*, 3> strings;  // searched in this order; null ends the list
};

// In detection order; the conduit, which also needs the environment, is apart.
constexpr CapabilityRule kRules[] = {
    {kMultitexture, 4, false, {"ARB_multitexture"}},
    {kTextureCubeMap, 4, false, {"GL_ARB_texture_cube_map", "GL_EXT_texture_cube_map"}},
    {kDepthTexture, 5, false, {"ARB_depth_texture"}},
    {kMultiDrawArrays, 5, false, {"GL_EXT_multi_draw_arrays"}},
    {kVertexBufferObject, 6, false, {"GL_ARB_vertex_buffer_object"}},
    {kShaderObjects, 7, true, {"GL_ARB_shader_objects", "GL_ARB_vertex_shader", "GL_ARB_fragment_shader"}},
    {kTextureNonPowerOfTwo, 7, false, {"GL_ARB_texture_non_power_of_two"}},
    {kVertexProgram, 7, false, {"GL_ARB_vertex_program"}},
    {kBlendColor, 0, false, {"ARB_imaging", "GL_EXT_blend_color"}},
    {kFramebufferObject, 0, false, {"EXT_framebuffer_object"}},
    {kFramebufferBlit, 0, false, {"EXT_framebuffer_blit"}},
    {kStencilTwoSide, 0, false, {"GL_EXT_stencil_two_side"}},
    {kTextureRectangle, 0, false, {"GL_ARB_texture_rectangle"}},
    {kFramebufferMultisample, 9, false, {"ARB_framebuffer_multisample", "EXT_framebuffer_multisample"}},
    {kTextureMultisample, 11, false, {"ARB_texture_multisample", "EXT_texture_multisample"}},
};
static_assert(sizeof(kRules) / sizeof(kRules[0]) == kCapabilityCount - 1, "one rule per member but the conduit");

constexpr const char* kConduitString = "GL_FS_conduit";

constexpr const char* kCapabilityNames[] = {
    "kMultitexture",     "kTextureCubeMap",  "kDepthTexture",     "kMultiDrawArrays",
    "kVertexBufferObject", "kShaderObjects", "kTextureNonPowerOfTwo", "kVertexProgram",
    "kBlendColor",       "kFramebufferObject", "kFramebufferBlit", "kStencilTwoSide",
    "kTextureRectangle", "kTextureMultisample", "kFramebufferMultisample", "kFSConduit",
};
static_assert(sizeof(kCapabilityNames) / sizeof(kCapabilityNames[0]) == kCapabilityCount, "one name per member");

bool stringsFound(const CapabilityRule& rule, const char* extensions) {
    for (const char* name : rule.strings) {
        if (!name) break;
        bool found = std::strstr(extensions, name) != nullptr;
        if (found != rule.needsAll) return found;  // the first that decides
    }
    return rule.needsAll;
}

}  // namespace

bool parseVersionNumber(const char* version, GLVersionNumber& number) {
    if (!version) return false;
    // One decimal that fits an int, its digits from `text` on; advances past them.
    auto decimal = [](const char*& text, int& value) {
        if (*text < '0' || *text > '9') return false;
        long long parsed = 0;
        for (; *text >= '0' && *text <= '9'; ++text) {
            parsed = parsed * 10 + (*text - '0');
            if (parsed > std::numeric_limits<int>::max()) return false;
        }
        value = static_cast<int>(parsed);
        return true;
    };
    const char* text = version;
    GLVersionNumber parsed;
    if (!decimal(text, parsed.major) || *text++ != '.' || !decimal(text, parsed.minor)) return false;
    number = parsed;
    return true;
}

int versionCodeOf(const char* version) {
    if (!version) return kUnknownVersionCode;
    for (const VersionPrefix& row : kVersionPrefixes) {
        if (std::strncmp(version, row.prefix, std::strlen(row.prefix)) == 0) return row.code;
    }
    // Past the rows only a number newer than the last row's passes thresholds.
    GLVersionNumber number;
    if (!parseVersionNumber(version, number)) return kUnknownVersionCode;
    const bool newer = number.major > 4 || (number.major == 4 && number.minor > 0);
    return newer ? kNewestVersionCode : kUnknownVersionCode;
}

bool isOpenGLESVersion(const char* version) {
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

CapabilityFlags capabilityFlagsOf(int versionCode, const char* extensions, bool conduitPresent) {
    if (!extensions) extensions = "";
    CapabilityFlags flags{};
    for (const CapabilityRule& rule : kRules) {
        bool versionSuffices = rule.minimumVersionCode > 0 && versionCode >= rule.minimumVersionCode;
        flags[rule.member] = versionSuffices || stringsFound(rule, extensions);
    }
    flags[kFSConduit] = conduitPresent && std::strstr(extensions, kConduitString) != nullptr;
    return flags;
}

CapabilityFlags contextFlagsOf(const char* version, const char* extensions, bool conduitPresent) {
    if (isOpenGLESVersion(version)) return CapabilityFlags{};
    return capabilityFlagsOf(versionCodeOf(version), extensions, conduitPresent);
}

bool isVMwareVendor(const char* vendor) {
    return qvString::CString(vendor).compareNoCase(qvString::CString("VMware")) == 0;
}

const char* capabilityName(GLExtension extension) {
    auto index = static_cast<unsigned>(extension);
    return index < static_cast<unsigned>(kCapabilityCount) ? kCapabilityNames[index] : nullptr;
}

}  // namespace qvGL::detail

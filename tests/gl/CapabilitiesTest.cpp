// SPDX-License-Identifier: MIT
// The capability rules as pure functions of an implementation's strings:
// version codes, the sixteen flags and the VMware vendor test.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <qvGL/gl/detail/CapabilityRules.h>

namespace qvGL::test {
namespace {

using detail::capabilityFlagsOf;
using detail::capabilityName;
using detail::kCapabilityCount;

// Hand-written driver strings go through the rule functions, with no context or driver involved. A
// version string becomes a small ordered code, and that code, the extension string and a conduit
// boolean become an array of flags indexed by GLExtension. The tests follow that path one stage at
// a time and then check the vendor comparison and the flag names. The kByGL lists hold the flags
// expected from version alone, and the flag table reuses them as its baseline.
struct VersionCase {
    const char* version;
    int code;
};

// Codes grow with the version, so a rule can ask for "at least this code". 1.2.1 has its own code,
// 3, between 1.2 (2) and 1.3 (4), while 1.2.0 stays at 2. From 4.1 on everything shares 14, and
// 10.0 belongs there because the major number is compared as a number, not by its first digit.
// 214748364.8 is there because major * 10 + minor would be 2147483648, one more than a 32-bit int
// holds.
TEST(CapabilityRulesTest, VersionCodes) {
    const VersionCase cases[] = {
        {"1.1 Mesa 22.3.6", 1},
        {"1.2.1", 3},  // before "1.2"
        {"1.2", 2},
        {"1.2.0", 2},
        {"1.3", 4},
        {"1.4", 5},
        {"1.5", 6},
        {"2.0", 7},
        {"2.1.2 NVIDIA 304.137", 8},
        {"3.0 Mesa 22.3.6", 9},
        {"3.1", 10},
        {"3.2 (Compatibility Profile)", 11},
        {"3.3.0", 12},
        {"4.0", 13},
        {"4.1", 14},
        {"4.6.0", 14},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 14},
        {"10.0", 14},
        {"214748364.8", 14},
        // Nothing the rules know as a GL version: no threshold passes.
        {"1.0", 0},
        {"1.", 0},
        {"", 0},
        {"abc", 0},
        {".1", 0},
        {"99999999999.1", 0},  // more than an int holds
        {"OpenGL ES 3.2 Mesa 22.3.6", 0},
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", 0},
        {nullptr, 0},  // no context
    };
    for (const VersionCase& c : cases) {
        EXPECT_EQ(detail::versionCodeOf(c.version), c.code) << '"' << (c.version ? c.version : "(null)") << '"';
    }
}

// Both numbers are required, each must start with a digit right after the start or the dot, and
// each may go up to 2147483647. One more, in either place, fails the parse. Text after the minor
// number is ignored, so "1.2.1" reads as 1 and 2. A sign or a leading space is refused, although
// atoi and strtol would accept both.
TEST(CapabilityRulesTest, VersionNumbersAreCheckedDecimals) {
    struct Case {
        const char* version;
        bool parsed;
        int major;
        int minor;
    };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", true, 4, 5},
        {"1.2.1", true, 1, 2},
        {"2147483647.2147483647", true, 2147483647, 2147483647},
        {"214748364.8", true, 214748364, 8},
        {"2147483648.0", false, 0, 0},
        {"1.2147483648", false, 0, 0},
        {"99999999999.1", false, 0, 0},
        {"1.", false, 0, 0},
        {"1", false, 0, 0},
        {".5", false, 0, 0},
        {"-1.0", false, 0, 0},
        {" 4.5", false, 0, 0},
        {"", false, 0, 0},
        {"OpenGL ES 3.2", false, 0, 0},
        {nullptr, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh number for each row keeps an earlier result from showing through. Failed rows
        // expect 0 and 0, so "1.2147483648" must not leave its readable major number 1 behind.
        detail::GLVersionNumber number;
        const char* shown = c.version ? c.version : "(null)";
        // A wrong verdict ends the whole test here, so later rows do not run; a wrong number below
        // is reported and the loop goes on.
        ASSERT_EQ(detail::parseVersionNumber(c.version, number), c.parsed) << '"' << shown << '"';
        EXPECT_EQ(number.major, c.major) << '"' << shown << '"';
        EXPECT_EQ(number.minor, c.minor) << '"' << shown << '"';
    }
}

// An OpenGL ES context claims nothing, whatever its version and extension
// strings would give a desktop one.
TEST(CapabilityRulesTest, OpenGLESClaimsNothing) {
    // GL_ARB_multitexture alone sets a flag even at version code 0, as the Flags table shows. An
    // ES string's code of 0 is therefore not enough to keep its flags clear, and contextFlagsOf
    // has to test for ES separately.
    const char* everything =
        "GL_ARB_multitexture GL_EXT_texture_cube_map GL_EXT_framebuffer_object GL_EXT_framebuffer_blit "
        "GL_EXT_multi_draw_arrays GL_EXT_texture_multisample GL_EXT_blend_color GL_FS_conduit";
    for (const char* version : {"OpenGL ES 3.2 Mesa 22.3.6", "OpenGL ES-CM 1.1 Mesa", "OpenGL ES 2.0"}) {
        EXPECT_TRUE(detail::isOpenGLESVersion(version)) << version;
        // The conduit argument is true so that GL_FS_conduit, too, would count on a desktop
        // context.
        EXPECT_EQ(detail::contextFlagsOf(version, everything, true), detail::CapabilityFlags{}) << version;
    }
    EXPECT_FALSE(detail::isOpenGLESVersion("4.5 (Compatibility Profile) Mesa"));
    EXPECT_FALSE(detail::isOpenGLESVersion(nullptr));
    // For a desktop string contextFlagsOf must add nothing of its own: "1.1" has code 1, so both
    // calls have to give the same flags.
    EXPECT_EQ(detail::contextFlagsOf("1.1", "GL_EXT_framebuffer_object", false),
              capabilityFlagsOf(1, "GL_EXT_framebuffer_object", false));
}

// Joins the groups in order and keeps duplicates, which do no harm because the lists are only
// searched for membership.
std::vector<GLExtension> allOf(std::initializer_list<std::vector<GLExtension>> groups) {
    std::vector<GLExtension> all;
    for (const auto& group : groups) all.insert(all.end(), group.begin(), group.end());
    return all;
}

// What the version thresholds alone give at GL 1.3, 1.4, 1.5, 2.0, 3.0, 3.2.
const std::vector<GLExtension> kByGL13 = {kMultitexture, kTextureCubeMap};
// Each list copies the one before it during static initialization, which runs in order of
// definition within a file. Moving one above the list it builds on would read a vector that is not
// yet constructed.
const std::vector<GLExtension> kByGL14 = allOf({kByGL13, {kDepthTexture, kMultiDrawArrays}});
const std::vector<GLExtension> kByGL15 = allOf({kByGL14, {kVertexBufferObject}});
const std::vector<GLExtension> kByGL20 = allOf({kByGL15, {kShaderObjects, kTextureNonPowerOfTwo, kVertexProgram}});
const std::vector<GLExtension> kByGL30 = allOf({kByGL20, {kFramebufferMultisample}});
// This is also the expected result at code 14 without extensions: these ten flags have a version
// threshold, and the other six, blend colour among them, come from extension strings only.
const std::vector<GLExtension> kByGL32 = allOf({kByGL30, {kTextureMultisample}});

struct RuleCase {
    const char* name;
    // A code as versionCodeOf gives it, not a version: 4 is GL 1.3, 11 is GL 3.2, and 0 means no
    // known version.
    int versionCode;
    // Null means there is no string at all and must give the same flags as an empty one.
    const char* extensions;
    bool conduitPresent;
    std::vector<GLExtension> trueFor;  // every other flag must be false
};

// A flag is set by its version threshold or by its strings, whichever holds. Strings are found as
// substrings, and whether "GL_" is part of the search differs by flag. Shader objects need all
// three ARB strings below GL 2.0: at code 6 with two of them, the result is still kByGL15. The
// conduit flag needs both its string and the boolean.
TEST(CapabilityRulesTest, Flags) {
    const RuleCase cases[] = {
        {"GL 1.1, nothing offered", 1, "", false, {}},
        {"no version known", 0, "", false, {}},
        {"no version known, strings still count", 0, "GL_ARB_multitexture", false, {kMultitexture}},
        {"GL 1.3 without ARB_multitexture", 4, "GL_EXT_texture_env_add", false, kByGL13},
        {"GL 1.1 with ARB_multitexture", 1, "GL_ARB_multitexture", false, {kMultitexture}},
        {"a name without GL_ still counts where the test omits it", 1, "ARB_multitexture", false, {kMultitexture}},
        {"cube map needs the GL_ prefix", 1, "ARB_texture_cube_map EXT_texture_cube_map", false, {}},
        {"cube map from the EXT string", 1, "GL_EXT_texture_cube_map", false, {kTextureCubeMap}},
        {"plain substrings, not whole names", 1, "GL_EXT_framebuffer_object_suffix", false, {kFramebufferObject}},
        {"GL 1.4", 5, "", false, kByGL14},
        {"GL 1.5", 6, "", false, kByGL15},
        {"GL 2.0 without ARB shader strings", 7, "", false, kByGL20},
        {"two of three shader strings", 6, "GL_ARB_shader_objects GL_ARB_vertex_shader", false, kByGL15},
        {"shader strings without the objects one", 1, "GL_ARB_vertex_shader GL_ARB_fragment_shader", false, {}},
        {"all three shader strings, any order", 1,
         "GL_ARB_fragment_shader GL_ARB_vertex_shader GL_ARB_shader_objects", false, {kShaderObjects}},
        {"GL 3.1 without texture multisample", 10, "", false, kByGL30},
        {"GL 3.2", 11, "", false, kByGL32},
        {"framebuffer multisample below GL 3.0, ARB", 8, "GL_ARB_framebuffer_multisample", false,
         allOf({kByGL20, {kFramebufferMultisample}})},
        {"framebuffer multisample below GL 3.0, EXT", 8, "GL_EXT_framebuffer_multisample", false,
         allOf({kByGL20, {kFramebufferMultisample}})},
        {"texture multisample below GL 3.2, EXT", 1, "GL_EXT_texture_multisample", false, {kTextureMultisample}},
        {"ARB_framebuffer_object without EXT_framebuffer_object", 14, "GL_ARB_framebuffer_object", false, kByGL32},
        {"blend colour from imaging", 1, "GL_ARB_imaging", false, {kBlendColor}},
        {"blend colour from EXT", 1, "GL_EXT_blend_color", false, {kBlendColor}},
        {"members without a version threshold", 14,
         "GL_EXT_framebuffer_object GL_EXT_framebuffer_blit GL_EXT_stencil_two_side GL_ARB_texture_rectangle",
         false, allOf({kByGL32, {kFramebufferObject, kFramebufferBlit, kStencilTwoSide, kTextureRectangle}})},
        {"conduit string, variable absent", 1, "GL_FS_conduit", false, {}},
        {"conduit string, variable present", 1, "GL_FS_conduit", true, {kFSConduit}},
        {"conduit variable without the string", 14, "GL_EXT_framebuffer_object", true,
         allOf({kByGL32, {kFramebufferObject}})},
        {"no extension string (core context)", 12, nullptr, false, kByGL32},
    };
    for (const RuleCase& c : cases) {
        detail::CapabilityFlags flags = capabilityFlagsOf(c.versionCode, c.extensions, c.conduitPresent);
        // Walking every index, not just trueFor, makes a flag that is wrongly set fail as surely
        // as one that is missing.
        for (int index = 0; index < kCapabilityCount; ++index) {
            // The cast relies on the enumerators being numbered from 0 in the same order as the
            // flags array.
            auto member = static_cast<GLExtension>(index);
            bool expected = std::find(c.trueFor.begin(), c.trueFor.end(), member) != c.trueFor.end();
            EXPECT_EQ(flags[index], expected) << c.name << ": " << capabilityName(member);
        }
    }
}

struct VendorCase {
    const char* vendor;
    bool vmware;
};

// The comparison ignores case but must cover the full length: "VMwar" is too short, and "VMware "
// fails for one trailing space. A null vendor is simply not VMware.
TEST(CapabilityRulesTest, VMwareIsTheWholeVendorStringInAnyCase) {
    const VendorCase cases[] = {
        {"VMware", true},        {"vmware", true},  {"VMWARE", true},         {"vMwArE", true},
        {"VMware, Inc.", false}, {"VMware ", false}, {" VMware", false},      {"VMwar", false},
        {"Mesa/X.org", false},   {"", false},        {nullptr, false},
    };
    for (const VendorCase& c : cases) {
        EXPECT_EQ(detail::isVMwareVendor(c.vendor), c.vmware) << '"' << (c.vendor ? c.vendor : "(null)") << '"';
    }
}

TEST(CapabilityRulesTest, MemberNames) {
    EXPECT_STREQ(capabilityName(kMultitexture), "kMultitexture");
    EXPECT_STREQ(capabilityName(kTextureMultisample), "kTextureMultisample");
    EXPECT_STREQ(capabilityName(kFramebufferMultisample), "kFramebufferMultisample");
    EXPECT_STREQ(capabilityName(kFSConduit), "kFSConduit");
    // One past the last member and -1 both give null, so a caller with an unchecked value has to
    // test the result before using it as text.
    EXPECT_EQ(capabilityName(static_cast<GLExtension>(kCapabilityCount)), nullptr);
    EXPECT_EQ(capabilityName(static_cast<GLExtension>(-1)), nullptr);
}

}  // namespace
}  // namespace qvGL::test

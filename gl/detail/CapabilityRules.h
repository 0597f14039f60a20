// SPDX-License-Identifier: MIT
#pragma once
// How the capability answers follow from a GL implementation's strings, kept
// apart from the once-per-process cache (CapabilityCache.h) so that the rules
// can be checked without a context. Internal: the library, its tests and its
// tools use it.

#include <array>

#include <qvGL/gl/Capabilities.h>
// The state capsules still ask the cached version code through this header.
#include <qvGL/gl/detail/CapabilityCache.h>

namespace qvGL::detail {

constexpr int kCapabilityCount = kFSConduit + 1;
using CapabilityFlags = std::array<bool, kCapabilityCount>;

// A desktop GL version string's leading "major.minor", each a decimal that
// fits an int; false for anything else (empty, "abc", "1.", an OpenGL ES
// string, a number too large to hold).
struct GLVersionNumber {
    int major = 0;
    int minor = 0;
};
bool parseVersionNumber(const char* version, GLVersionNumber& number);

// Codes grow with the GL version: 1 for "1.1" up to 13 for "4.0", 14 for any
// newer number. 0, which passes no version threshold, for what names no GL
// version the rules know: null (no context), "", "abc", "1.", "1.0" and
// OpenGL ES strings.
constexpr int kUnknownVersionCode = 0;
constexpr int kNewestVersionCode = 14;
int versionCodeOf(const char* version);

// True for an OpenGL ES context's version string ("OpenGL ES 3.2 Mesa",
// "OpenGL ES-CM 1.1"): such a context offers none of the sixteen features in
// the form the library uses them.
bool isOpenGLESVersion(const char* version);

// The sixteen flags for a version code and an extension string (null is
// taken as empty). The conduit flag also needs TOLVEN_ENABLE_CONDUIT, whose
// presence the caller passes in.
CapabilityFlags capabilityFlagsOf(int versionCode, const char* extensions, bool conduitPresent);

// True only for the whole vendor string "VMware", in any case (null is empty).
bool isVMwareVendor(const char* vendor);

// The member's name as spelled in code ("kMultitexture"), or null outside the sixteen.
const char* capabilityName(GLExtension extension);

// The flags of a context whose strings these are: nothing for an OpenGL ES
// one, else capabilityFlagsOf(versionCodeOf(version), extensions, ...).
CapabilityFlags contextFlagsOf(const char* version, const char* extensions, bool conduitPresent);

}  // namespace qvGL::detail

#pragma once
// How the capability answers follow from a GL implementation's strings, kept
// apart from the once-per-process cache so that the rules can be checked
// without a context. Internal: the library, its tests and its tools use it.

#include <array>

#include <qvGL/gl/Capabilities.h>

namespace qvGL::detail {

constexpr int kCapabilityCount = kFSConduit + 1;
using CapabilityFlags = std::array<bool, kCapabilityCount>;

// Codes grow with the GL version: 1 for "1.1" up to 13 for "4.0"; anything
// newer or unrecognised is 14. A missing string (null) is 1, so that a query
// made without a context passes no version threshold.
constexpr int kOldestVersionCode = 1;
constexpr int kNewestVersionCode = 14;
int versionCodeOf(const char* version);

// The sixteen flags for a version code and an extension string (null is
// taken as empty). The conduit flag also needs TOLVEN_ENABLE_CONDUIT, whose
// presence the caller passes in.
CapabilityFlags capabilityFlagsOf(int versionCode, const char* extensions, bool conduitPresent);

// True only for the whole vendor string "VMware", in any case (null is empty).
bool isVMwareVendor(const char* vendor);

// The member's name as spelled in code ("kMultitexture"), or null outside the sixteen.
const char* capabilityName(GLExtension extension);

// The process-wide first-call layer over the rules (Capabilities.cpp). Each
// asks the current context once, on its first call, and keeps the answer;
// threads calling at once wait for the one that asks. detectExtensions runs
// once, under the first question.
int getGLVersionCode();    // queries GL_VERSION
void detectExtensions();   // the version code, then the extension names
bool isVMwareRenderer();   // queries GL_VENDOR

}  // namespace qvGL::detail

// SPDX-License-Identifier: MIT
#pragma once
// What a GL context promises: its version, profile and extensions, and so
// which of the library's slot functions are its own. Under glvnd every slot
// is filled (libGL.so.1 exports a dispatch stub for each name), so a filled
// slot says nothing about the driver; this does. The table of which version
// or extension promises each slot's function is generated from the registry
// beside the slots. Internal: the library, its tests and its tools use it.

#include <string>
#include <vector>

namespace qvGL::detail {

class ContextPromises {
public:
    ContextPromises(int majorVersion, int minorVersion, bool coreProfile, std::vector<std::string> extensions);
    // Reads the context current on this thread (entry points initialised);
    // no context, an OpenGL ES context, or a version string that is not a
    // desktop "major.minor" whose numbers fit an int gives version 0.0 and
    // no extensions, promising nothing. No GL error is left behind.
    static ContextPromises ofCurrentContext();

    int majorVersion() const { return major_; }
    int minorVersion() const { return minor_; }
    bool coreProfile() const { return core_; }
    const std::vector<std::string>& extensions() const { return extensions_; }
    bool hasExtension(const std::string& name) const;

    // What promises the function of slot `index` to this context: "OpenGL 1.4"
    // when its version does (and the core profile did not remove it), else the
    // first extension of the registry's list that the context has; empty when
    // nothing does.
    std::string promisedBy(int index) const;

private:
    bool versionReaches(int major, int minor) const;

    int major_;
    int minor_;
    bool core_;
    std::vector<std::string> extensions_;  // sorted
};

// Whether the context promises the function of slot `index` (promisedBy is
// not empty), for the process's context: read on the first question asked
// while a context is current and kept from then on, as the capability
// answers are; with no context current it is false and nothing is kept.
// False for an index outside the slots. Once read, a question costs an
// indexed load, from any thread.
bool slotPromised(int index);

}  // namespace qvGL::detail

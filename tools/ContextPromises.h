#pragma once
// What a GL context promises: its version, profile and extensions, and so
// which of the library's slot functions are its own. Under glvnd every slot
// is filled (libGL.so.1 exports a dispatch stub for each name), so a filled
// slot says nothing about the driver; this does.

#include <string>
#include <vector>

namespace qvGL::tools {

class ContextPromises {
public:
    ContextPromises(int majorVersion, int minorVersion, bool coreProfile, std::vector<std::string> extensions);
    // Reads the context current on this thread (entry points initialised);
    // no context gives version 0.0 and no extensions, promising nothing.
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
    int major_;
    int minor_;
    bool core_;
    std::vector<std::string> extensions_;  // sorted
};

}  // namespace qvGL::tools
